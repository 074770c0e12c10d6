// Every filter the tests design is checked here against the alternation
// property, independently of the designer's own arithmetic.
#include <gtest/gtest.h>

#include <cmath>

#include "designs.h"
#include "run_program.h"

namespace firtest {
namespace {

class Optimal : public ::testing::TestWithParam<Design> {};

TEST_P(Optimal, AlternatesWithTheListedDeviation)
{
    const Design& d = GetParam();
    Outcome run = run_firdesign(d.input);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.errors, "");
    const std::vector<double> taps = parse_taps(run.response);
    const double listed = listed_deviation(run.listing);
    const Optimality o = check_optimality(d.filter, taps, listed);
    EXPECT_TRUE(is_optimal(o, listed)) << "deviation " << listed << ", largest error " << o.largest_error
                                       << ", " << o.alternations << " alternations of " << o.needed;
}

INSTANTIATE_TEST_SUITE_P(Designs, Optimal, ::testing::ValuesIn(designs()),
                         [](const auto& info) { return std::string(info.param.name); });

// The check itself must reject a filter that is not optimal: the lowpass
// with one tap pair disturbed keeps its alternation count but not its level.
TEST(OptimalityCheck, RejectsDisturbedTaps)
{
    const Design& d = designs()[0];
    Outcome run = run_firdesign(d.input);
    ASSERT_EQ(run.status, 0);
    std::vector<double> taps = parse_taps(run.response);
    taps[5] += 0.01;
    taps[taps.size() - 6] += 0.01;
    const double listed = listed_deviation(run.listing);
    EXPECT_FALSE(is_optimal(check_optimality(d.filter, taps, listed), listed));
}

}  // namespace
}  // namespace firtest
