// The check of the written taps against the design, on small hand-made
// grids whose responses are known exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "design.h"
#include "problem.h"

namespace firdesign {
namespace {

struct TapCase {
    const char* name;
    int type;
    std::vector<float> taps;     // N = 3
    std::vector<float> grid;     // frequencies, each with weight 1
    float desired;               // at every grid point
    double deviation;
    Verdict verdict;
    int32_t unfit_tap;
    double computed;             // checked when the taps fit
};

TEST(CheckTaps, AgainstTheDeviationItsMarginsAndTheFloor)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Type 1, taps e/2, v, e/2: A(f) = v + e cos(2 pi f), error e at f = 0 and 0.5.
    // Type 3, taps a, 0, -a: A(f) = 2 a sin(2 pi f), 1 at f = 0.25 for a = 0.5.
    const TapCase cases[] = {
        {"exact", 1, {0, 1, 0}, {0, .25f, .5f}, 1, 0, Verdict::sound, 0, 0},
        // The floor: one unit of the last place of the desired value of 1.
        {"within the floor", 1, {4e-8f, 1, 4e-8f}, {0, .25f, .5f}, 1, 0, Verdict::sound, 0, 8e-8},
        {"beyond the floor", 1, {1e-6f, 1, 1e-6f}, {0, .25f, .5f}, 1, 0, Verdict::unrealised, 0, 2e-6},
        // A stop band has no floor: 1e-9 against a deviation of 1e-11 fails.
        {"stop band below the floor of 1", 1, {5e-10f, 0, 5e-10f}, {0, .5f}, 0, 1e-11, Verdict::unrealised, 0, 1e-9},
        {"within 1 %", 1, {.005045f, 1, .005045f}, {0, .25f, .5f}, 1, .01, Verdict::sound, 0, .01009},
        {"beyond 1 %", 1, {.00506f, 1, .00506f}, {0, .25f, .5f}, 1, .01, Verdict::computed_miss, 0, .01012},
        {"within 10 %", 1, {.00545f, 1, .00545f}, {0, .25f, .5f}, 1, .01, Verdict::computed_miss, 0, .0109},
        {"beyond 10 %", 1, {.00556f, 1, .00556f}, {0, .25f, .5f}, 1, .01, Verdict::unrealised, 0, .01112},
        {"far off", 1, {3e13f, 1, 3e13f}, {0, .25f, .5f}, 1, 1e-7, Verdict::unrealised, 0, 6e13},
        {"antisymmetric exact", 3, {.5f, 0, -.5f}, {.25f}, 1, 0, Verdict::sound, 0, 0},
        {"antisymmetric of the wrong sign", 3, {-.5f, 0, .5f}, {.25f}, 1, 0, Verdict::unrealised, 0, 2},
        {"tap that is not finite", 1, {0, inf, 0}, {0, .25f, .5f}, 1, 0, Verdict::unfit_tap, 2, 0},
        {"tap that is not a number", 1, {std::nanf(""), 1, 0}, {0, .25f, .5f}, 1, 0, Verdict::unfit_tap, 1, 0},
        // 7 digits of r.dat: 0.12345674 is written 0.1234567, 4e-8 off at f = 0
        // and 0.5, where the computed taps miss a deviation of 3e-9 by nothing.
        {"r.dat's digits beyond 1 %", 1, {0, .12345674f, 0}, {0, .5f}, .12345674f, 3e-9, Verdict::written_miss, 0, 0},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        DesignRequest rq = firtest::request(3, c.type, {0, .5f}, {1}, {1});
        DesignProblem pb;
        pb.two_pi = 8.0 * std::atan(1.0);
        derive(rq, pb);
        pb.grid_count = static_cast<int32_t>(c.grid.size());
        pb.deviation = c.deviation;
        GridTarget target;
        for (int32_t j = 1; j <= pb.grid_count; ++j) {
            pb.grid[j] = c.grid[static_cast<size_t>(j) - 1];
            target.desired[j] = c.desired;
            target.weight[j] = 1;
        }
        FullResponse taps{};
        for (int32_t k = 1; k <= 3; ++k) taps[k] = c.taps[static_cast<size_t>(k) - 1];

        const TapCheck check = check_taps(rq, pb, target, taps);
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.unfit_tap, c.unfit_tap);
        if (c.unfit_tap == 0 && c.computed > 0) {
            EXPECT_NEAR(check.computed, c.computed, 1e-3 * c.computed);
        }
        EXPECT_EQ(verdict_status(check.verdict),
                  c.verdict == Verdict::unrealised || c.verdict == Verdict::unfit_tap ? 1 : 0);
    }
}

TEST(CheckTaps, MeasuresTheTapsAsWritten)
{
    // The response file keeps 7 significant digits: 0.123456789 reads back as 0.1234568.
    double written = 0;
    ASSERT_TRUE(written_tap(0.123456789f, written));
    EXPECT_EQ(written, 0.1234568);
    ASSERT_TRUE(written_tap(-2.5e-20f, written));
    EXPECT_EQ(written, -2.5e-20);
    EXPECT_FALSE(written_tap(std::numeric_limits<float>::infinity(), written));
    // In double precision every digit of the double comes back.
    ASSERT_TRUE(written_tap(0.1 + 0.2, written));
    EXPECT_EQ(written, 0.1 + 0.2);
    ASSERT_TRUE(written_tap(-1.0 / 3e200, written));
    EXPECT_EQ(written, -1.0 / 3e200);
}

}  // namespace
}  // namespace firdesign
