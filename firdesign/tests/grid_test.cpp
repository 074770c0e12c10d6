/*
 * Follows a request through the making of the frequency grid, up to the point where the exchange
 * could start. The tests check the number and placement of the points, the desired values and
 * weights on them, the bound on the walk, the division by the factor that length and type force on
 * the response, and the first choice of extremals. Grid arrays are indexed from 1 and valid up to
 * grid_count, which can be smaller than the number of points walked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "problem.h"

namespace firdesign {
namespace {

using firtest::grid_of;
using firtest::request;

struct GridCase {
    const char* name;
    DesignRequest rq;
    int32_t terms;
    float step;
    // 0 means that the count is not checked for this case.
    int32_t count;
    float first;
    float last;
};

TEST(Grid, CountsAndEnds)
{
    // The step is 0.5 / (16 * terms): 16 terms give 0.5 / 256 = 0.001953125. The lowpass has 51.2
    // steps in its first band and 179.2 in its second, so 52 + 180 = 232 points before the drop.
    // The differentiator starts one step above 0, where its response is forced to 0, which leaves
    // 256 points.
    const GridCase cases[] = {
        // The walk makes 232 points; the last, at 0.5, is dropped (zero there for even type 1).
        {"lowpass 32", request(32, 1, {0, .1f, .15f, .5f}, {1, 0}, {1, 1}), 16, 0.001953125f, 231, 0, .15f + 178 * 0.001953125f},
        {"lowpass 33", request(33, 1, {0, .1f, .15f, .5f}, {1, 0}, {1, 1}), 17, 0.0018382353f, 0, 0, 0.5f},
        {"hilbert 32", request(32, 3, {.05f, .45f}, {1}, {1}), 16, 0.001953125f, 205, .05f, .45f},
        {"differentiator 32", request(32, 2, {0, .5f}, {1}, {1}), 16, 0.001953125f, 256, 0.001953125f, .5f},
        {"lowpass 5", request(5, 1, {0, .1f, .3f, .5f}, {1, 0}, {1, 1}), 3, f32(0.5 / 48), 0, 0, .5f},
    };
    for (GridCase c : cases) {
        SCOPED_TRACE(c.name);
        DesignProblem pb;
        grid_of(c.rq, pb);
        EXPECT_EQ(pb.term_count, c.terms);
        EXPECT_FLOAT_EQ(c.rq.grid_step, c.step);
        if (c.count > 0) {
            EXPECT_EQ(pb.grid_count, c.count);
        }
        // The first point is compared exactly; the last allows for float rounding, as its expected
        // value is itself computed from steps.
        EXPECT_EQ(pb.grid[1], c.first);
        EXPECT_FLOAT_EQ(pb.grid[pb.grid_count], c.last);
        for (int32_t j = 2; j <= pb.grid_count; ++j) ASSERT_GE(pb.grid[j], pb.grid[j - 1]) << j;
    }
    // The dropped point of the 32-tap lowpass is still in its slot.
    DesignRequest rq = request(32, 1, {0, .1f, .15f, .5f}, {1, 0}, {1, 1});
    DesignProblem pb;
    grid_of(rq, pb);
    EXPECT_EQ(pb.grid[232], .5f);
}

TEST(Grid, BandsContributeTheirEdges)
{
    // Band 2 is narrower than one step: one point, at its upper edge.
    DesignRequest rq = request(32, 1, {0, .1f, .2f, .2005f, .3f, .5f}, {1, 0, 1}, {1, 2, 3});
    DesignProblem pb;
    grid_of(rq, pb);
    // j stops at the upper edge of band 1. The next two slots then have to be the single point of
    // band 2 and the lower edge of band 3.
    int32_t j = 1;
    while (pb.grid[j] < .1f) ++j;
    EXPECT_EQ(pb.grid[j], .1f);
    EXPECT_EQ(pb.grid[j + 1], .2005f);
    EXPECT_EQ(pb.grid_weight[j + 1], 2.0f);
    EXPECT_EQ(pb.grid[j + 2], .3f);
    EXPECT_EQ(pb.grid_desired[j + 2], 1.0f);
    EXPECT_EQ(pb.grid_weight[j + 2], 3.0f);
}

// In a sloped band the desired value is the slope times f and the weight is divided by f, which
// keeps the relative error even. This relies on f = 0 being left off the grid.
TEST(Grid, DifferentiatorWeightsAreInverseFrequency)
{
    DesignRequest rq = request(32, 2, {0, .5f}, {1}, {1});
    DesignProblem pb;
    grid_of(rq, pb);
    for (int32_t j : {1, 2, 100, 256}) {
        SCOPED_TRACE(j);
        EXPECT_EQ(pb.grid_desired[j], pb.grid[j]);
        EXPECT_EQ(pb.grid_weight[j], 1.0f / pb.grid[j]);
    }
    // A flat band (slope below 0.0001) keeps its plain weight.
    DesignRequest flat = request(32, 2, {0, .2f, .3f, .5f}, {1, 0}, {1, 4});
    grid_of(flat, pb);
    EXPECT_EQ(pb.grid_weight[pb.grid_count], 4.0f);
    EXPECT_EQ(pb.grid_desired[pb.grid_count], 0.0f);
}

// Ten touching bands of 102.4 steps give about 1030 points and fit. The failing cases span at
// least 2048 steps; the one up to 1e30 would take some 5e32, so it finishes only because the walk
// gives up at the bound.
TEST(Grid, WalkStopsAtTheEndOfTheGrid)
{
    struct Case {
        DesignRequest rq;
        bool fits;
    } const cases[] = {
        {request(128, 1, {0, .05f, .05f, .1f, .1f, .15f, .15f, .2f, .2f, .25f, .25f, .3f, .3f, .35f, .35f, .4f,
                          .4f, .45f, .45f, .5f},
                 {1, 0, 1, 0, 1, 0, 1, 0, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
         true},
        {request(32, 1, {0, 5}, {1}, {1}), false},
        {request(128, 1, {-.5f, .5f}, {1}, {1}), false},
        {request(32, 1, {0, 1e30f}, {1}, {1}), false},
    };
    for (Case c : cases) {
        DesignProblem pb;
        derive(c.rq, pb);
        // With a null pointer there is nowhere to store points, so just the count comes back.
        EXPECT_EQ(walk_grid(c.rq, nullptr) <= max_grid, c.fits);
    }
}

// With q the forced factor, W * (D - q * P) equals W * q * (D / q - P), so dividing the desired
// value and multiplying the weight leaves the error unchanged. For 32 taps of type 1 at f = .25, q
// is .7071: 2 becomes 2.828 and 3 becomes 2.121. The band .05 to .45 stays clear of the zeros of q
// at 0 and .5.
TEST(Grid, ReformulationDividesByTheForcedFactor)
{
    struct Case {
        int length;
        int type;
        double (*q)(double f);
    } const cases[] = {
        {31, 1, [](double) { return 1.0; }},
        {32, 1, [](double f) { return std::cos(M_PI * f); }},
        {31, 3, [](double f) { return std::sin(2 * M_PI * f); }},
        {32, 3, [](double f) { return std::sin(M_PI * f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " taps, type " + std::to_string(c.type));
        DesignRequest rq = request(c.length, c.type, {.05f, .45f}, {2}, {3});
        DesignProblem pb;
        grid_of(rq, pb);
        reformulate(rq, pb);
        for (int32_t j : {1, 50, pb.grid_count}) {
            const double q = c.q(pb.grid[j]);
            EXPECT_NEAR(pb.grid_desired[j], 2 / q, 1e-6 * (2 / q));
            EXPECT_NEAR(pb.grid_weight[j], 3 * q, 1e-6 * 3);
        }
    }
}

TEST(StartingExtremals, SpreadEvenlyOverTheGrid)
{
    DesignRequest rq = request(32, 1, {0, .1f, .15f, .5f}, {1, 0}, {1, 1});
    DesignProblem pb;
    grid_of(rq, pb);
    starting_extremals(pb);
    // The spacing is (231 - 1) / 16 = 14.375, and each position is cut to a whole index: 1 +
    // 14.375 gives 15, 1 + 28.75 gives 29, and the last lands on 231.
    const int32_t expected[] = {1, 15, 29, 44, 58, 72, 87, 101, 116, 130, 144, 159, 173, 187, 202, 216, 231};
    for (int32_t j = 1; j <= 17; ++j) EXPECT_EQ(pb.ext_index[j], expected[j - 1]) << j;
}

}  // namespace
}  // namespace firdesign
