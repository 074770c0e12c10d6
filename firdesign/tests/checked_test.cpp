/*
 * Checks that a bad index or a zero divisor ends the process with status 1 and a message, while
 * valid ones work normally.
 */
#include <gtest/gtest.h>

#include "checked.h"

namespace firdesign {
namespace {

TEST(CheckedDeathTest, IndexBeyondABoundIsARunTimeStop)
{
    Vec<float, 3> v{};
    v[1] = 1;
    // Indices run from 1, so v[3] is the last element, stored in cell[2].
    v[3] = 3;
    EXPECT_EQ(v.cell[0], 1.0f);
    EXPECT_EQ(v.cell[2], 3.0f);
    EXPECT_EXIT(v[4] = 0, ::testing::ExitedWithCode(1), "firdesign: array index 4 is outside 1..3");
    EXPECT_EXIT(v[0] = 0, ::testing::ExitedWithCode(1), "firdesign: array index 0 is outside 1..3");
}

TEST(CheckedDeathTest, DivisionByZeroIsARunTimeStop)
{
    EXPECT_EQ(checked_div(1.0, 4.0, "a test"), 0.25);
    EXPECT_EXIT(checked_div(1.0, 0.0, "a test"), ::testing::ExitedWithCode(1), "firdesign: division by zero in a test");
    // Negative zero compares equal to zero, so it stops the run too.
    EXPECT_EXIT(checked_div(0.0, -0.0, "a test"), ::testing::ExitedWithCode(1), "division by zero");
}

}  // namespace
}  // namespace firdesign
