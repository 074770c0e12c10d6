// The target that owns the tests' precompiled header (TestPch.cmake)
// needs a source of its own; it defines nothing.
