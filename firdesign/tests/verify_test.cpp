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
    std::vector<float> grid;     // frequencies, each desired 1 with weight 1
    double deviation;
    bool realised;
    int32_t unfit_tap;
    double largest;              // checked when the taps fit
};

TEST(CheckTaps, AgainstTheDeviationAndTheFloor)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Type 1, taps e/2, 1, e/2: A(f) = 1 + e cos(2 pi f), error e at f = 0 and 0.5.
    // Type 3, taps a, 0, -a: A(f) = 2 a sin(2 pi f), 1 at f = 0.25 for a = 0.5.
    const TapCase cases[] = {
        {"exact", 1, {0, 1, 0}, {0, .25f, .5f}, 0, true, 0, 0},
        {"within the floor", 1, {4e-6f, 1, 4e-6f}, {0, .25f, .5f}, 0, true, 0, 8e-6},
        {"beyond the floor", 1, {1e-4f, 1, 1e-4f}, {0, .25f, .5f}, 0, false, 0, 2e-4},
        {"within twice the deviation", 1, {.0095f, 1, .0095f}, {0, .25f, .5f}, .01, true, 0, .019},
        {"beyond twice the deviation", 1, {.0105f, 1, .0105f}, {0, .25f, .5f}, .01, false, 0, .021},
        {"far off", 1, {3e13f, 1, 3e13f}, {0, .25f, .5f}, 1e-7, false, 0, 6e13},
        {"antisymmetric exact", 3, {.5f, 0, -.5f}, {.25f}, 0, true, 0, 0},
        {"antisymmetric of the wrong sign", 3, {-.5f, 0, .5f}, {.25f}, 0, false, 0, 2},
        {"tap that is not finite", 1, {0, inf, 0}, {0, .25f, .5f}, 0, false, 2, 0},
        {"tap that is not a number", 1, {std::nanf(""), 1, 0}, {0, .25f, .5f}, 0, false, 1, 0},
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
            target.desired[j] = 1;
            target.weight[j] = 1;
        }
        FullResponse taps{};
        for (int32_t k = 1; k <= 3; ++k) taps[k] = c.taps[static_cast<size_t>(k) - 1];

        const TapCheck check = check_taps(rq, pb, target, taps);
        EXPECT_EQ(check.realised, c.realised);
        EXPECT_EQ(check.unfit_tap, c.unfit_tap);
        if (c.unfit_tap == 0 && c.largest > 0) {
            EXPECT_NEAR(check.largest, c.largest, 1e-6 * c.largest + 1e-9);
        }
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
}

}  // namespace
}  // namespace firdesign
