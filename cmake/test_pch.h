// The precompiled header of the test executables and libraries (every
// target that links GoogleTest; see TestPch.cmake). Every test source
// includes gtest.h itself, so the header hides no missing include of
// theirs; the standard headers it pulls in are most of what the tests use.
#include <gtest/gtest.h>
