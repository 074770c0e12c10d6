// The checks of the bands made before the exchange: which band breaks
// which rule, and the designs that pass.
#include <gtest/gtest.h>

#include <string>

#include "problem.h"

namespace firdesign {
namespace {

using firtest::grid_of;
using firtest::request;

// One request with the message expected from the check under test. Edges come in lower, upper
// pairs, followed by one value and one weight for each band.
struct FaultCase {
    const char* name;
    DesignRequest rq;
    const char* fault;   // the whole message, "" when the bands pass
};

// A band's own two edges may be equal, but its lower edge must lie strictly above the previous
// band's upper edge. A range fault takes precedence over an order fault, so .5 to -.5 is reported
// as outside 0 to 0.5. Of several order faults the lowest band's is named: band 3 (.4 to .35), not
// band 4 (.3 to .2).
TEST(EdgeFault, OrderAndRange)
{
    const FaultCase cases[] = {
        {"lowpass", request(32, 1, {0, .1f, .15f, .5f}, {1, 0}, {1, 1}), ""},
        {"both ends of the range", request(32, 1, {0, .5f}, {1}, {1}), ""},
        {"a band of no width between others", request(32, 1, {0, .1f, .2f, .2f, .3f, .5f}, {1, 0, 1}, {1, 1, 1}), ""},
        {"upper edge below the lower",
         request(32, 1, {0, .1f, .5f, .15f}, {1, 0}, {1, 1}),
         "band 2: the upper edge 0.15 is below the lower edge 0.5; a band's edges must not decrease"},
        {"band below the one before",
         request(32, 1, {0, .1f, .05f, .15f}, {1, 0}, {1, 1}),
         "band 2: the lower edge 0.05 is not above the upper edge 0.1 of band 1; bands follow each other upwards, "
         "with a transition band between them"},
        {"bands that touch",
         request(32, 1, {0, .2f, .2f, .5f}, {1, 0}, {1, 1}),
         "band 2: the lower edge 0.2 is not above the upper edge 0.2 of band 1; bands follow each other upwards, "
         "with a transition band between them"},
        {"edge below 0",
         request(32, 1, {-.1f, .1f, .2f, .5f}, {1, 0}, {1, 1}),
         "band 1: the lower edge -0.1 is outside 0 to 0.5; band edges lie from 0 to 0.5 (half the sample rate)"},
        {"edge above 0.5",
         request(32, 1, {0, .1f, .2f, .6f}, {1, 0}, {1, 1}),
         "band 2: the upper edge 0.6 is outside 0 to 0.5; band edges lie from 0 to 0.5 (half the sample rate)"},
        {"range before order", request(32, 1, {.5f, -.5f}, {1}, {1}),
         "band 1: the upper edge -0.5 is outside 0 to 0.5; band edges lie from 0 to 0.5 (half the sample rate)"},
        {"first fault named", request(32, 1, {0, .1f, .2f, .3f, .4f, .35f, .3f, .2f}, {1, 0, 1, 0}, {1, 1, 1, 1}),
         "band 3: the upper edge 0.35 is below the lower edge 0.4; a band's edges must not decrease"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The check works on the request as entered, before a step or grid is derived from it.
        EXPECT_EQ(edge_fault(c.rq), c.fault);
    }
}

// Types 2 and 3 force the response to 0 at f = 0, so a band of that single point could not reach
// its value. From 0 to .5 there are other points to fit, and type 1 with 31 taps is free at 0, so
// both pass.
TEST(ZeroBandFault, OnlyTypesTwoAndThreeAtZero)
{
    const FaultCase cases[] = {
        {"hilbert at 0 alone", request(31, 3, {0, 0}, {1}, {1}),
         "band 1 holds only f = 0, where the response of a Hilbert transformer is always 0; "
         "give the band an upper edge above 0"},
        {"differentiator at 0 alone", request(32, 2, {0, 0, .1f, .5f}, {0, 1}, {1, 1}),
         "band 1 holds only f = 0, where the response of a differentiator is always 0; "
         "give the band an upper edge above 0"},
        {"hilbert from 0", request(31, 3, {0, .5f}, {1}, {1}), ""},
        {"bandpass at 0 alone", request(31, 1, {0, 0, .1f, .5f}, {1, 0}, {1, 1}), ""},
    };
    for (FaultCase c : cases) {
        SCOPED_TRACE(c.name);
        DesignProblem pb;
        derive(c.rq, pb);
        EXPECT_EQ(zero_band_fault(c.rq), c.fault);
    }
}

// The grid needs one point more than the filter has terms. For 32 taps that is 16 + 1 = 17 at a
// step of 1/512: .3 to .33 spans 15.36 steps and gives 16 points, .3 to .332 spans 16.38 and gives
// 17. For 9 taps it is 5 + 1 = 6 at a step of 1/160, where 4.8 steps give 5 points.
TEST(GridFault, FewerPointsThanExtremals)
{
    // One band needs a width of r steps, 1/32, whatever the length.
    const FaultCase cases[] = {
        {"no width at 0.5, dropped", request(32, 1, {.5f, .5f}, {1}, {1}),
         "band 1 has no width (0.5 to 0.5), and the bands give 0 grid points where a 32-tap filter needs 17; "
         "widen the bands"},
        {"no width inside", request(32, 1, {.3f, .3f}, {1}, {1}),
         "band 1 has no width (0.3 to 0.3), and the bands give 1 grid point where a 32-tap filter needs 17; "
         "widen the bands"},
        {"too narrow", request(32, 1, {.3f, .33f}, {1}, {1}),
         "the bands are too narrow: they give 16 grid points where a 32-tap filter needs 17; widen the bands"},
        {"wide enough", request(32, 1, {.3f, .332f}, {1}, {1}), ""},
        {"too narrow, short filter", request(9, 1, {.3f, .33f}, {1}, {1}),
         "the bands are too narrow: they give 5 grid points where a 9-tap filter needs 6; widen the bands"},
        {"a band of no width among others", request(32, 1, {0, .1f, .2f, .2f, .3f, .5f}, {1, 0, 1}, {1, 1, 1}), ""},
    };
    for (FaultCase c : cases) {
        SCOPED_TRACE(c.name);
        DesignProblem pb;
        grid_of(c.rq, pb);
        // The total count decides: a band of no width passes when its neighbours supply enough
        // points.
        EXPECT_EQ(grid_fault(c.rq, pb), c.fault);
    }
}

}  // namespace
}  // namespace firdesign
