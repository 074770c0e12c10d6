// Checks of the bands before the exchange starts. Each fault is one stop
// message saying which band breaks which rule, worded for the person who
// typed the design.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "design.h"

namespace firdesign {

namespace {

// An edge as typed: 0.15 is "0.15".
std::string edge_text(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

std::string band_text(int32_t b) { return "band " + std::to_string(b); }

}  // namespace

// Returns the first fault in band order, or an empty string when the edges are usable. Band b has
// its edges at 2b-1 and 2b, so band 2 reads entries 3 and 4.
template <typename Real>
std::string edge_fault(const BasicRequest<Real>& rq)
{
    for (int32_t b = 1; b <= rq.band_count; ++b) {
        const Real lower = rq.band_edge[2 * b - 1];
        const Real upper = rq.band_edge[2 * b];
        for (const auto& [edge, which] : {std::pair{lower, "lower"}, std::pair{upper, "upper"}}) {
            // Written as a negated range test so that a NaN, which fails every comparison, is
            // refused too.
            if (!(edge >= Real(0) && edge <= Real(0.5))) {
                return band_text(b) + ": the " + which + " edge " + edge_text(edge) +
                       " is outside 0 to 0.5; band edges lie from 0 to 0.5 (half the sample rate)";
            }
        }
        // Equal edges pass here; a band without width is named only by grid_fault, when grid
        // points run short.
        if (upper < lower) {
            return band_text(b) + ": the upper edge " + edge_text(upper) + " is below the lower edge " +
                   edge_text(lower) + "; a band's edges must not decrease";
        }
        // Band 1 has no predecessor, and its index would be 0. Touching bands are refused as well:
        // a band from 0.2 after one ending at 0.2 leaves no transition.
        if (b > 1 && !(lower > rq.band_edge[2 * b - 2])) {
            return band_text(b) + ": the lower edge " + edge_text(lower) + " is not above the upper edge " +
                   edge_text(rq.band_edge[2 * b - 2]) + " of " + band_text(b - 1) +
                   "; bands follow each other upwards, with a transition band between them";
        }
    }
    return "";
}

// A weight of exactly 0 is accepted; the first one below it is reported.
template <typename Real>
std::string weight_fault(const BasicRequest<Real>& rq)
{
    for (int32_t b = 1; b <= rq.band_count; ++b) {
        const Real w = rq.band_weight[b];
        if (w < Real(0)) {
            return band_text(b) + ": the weight " + edge_text(w) +
                   " is negative; a weight scales the band's error and must not be below 0";
        }
    }
    return "";
}

// Needs edges that edge_fault has passed: an upper edge of 0 then means that the lower edge is 0
// too.
template <typename Real>
std::string zero_band_fault(const BasicRequest<Real>& rq)
{
    // With the edges in order, only a first band from 0 to 0 puts a grid
    // point on f = 0 (a lower edge of 0 is otherwise moved up one step).
    if (!rq.antisymmetric || rq.band_edge[2] != Real(0)) return "";
    const char* kind = rq.filter_type == 2 ? "a differentiator" : "a Hilbert transformer";
    return band_text(1) + " holds only f = 0, where the response of " + kind +
           " is always 0; give the band an upper edge above 0";
}

// Unlike the other checks this one also reads the problem, so term_count and grid_count must be
// set before the call. With 10 terms 11 points are needed: 11 pass, 10 are a fault.
template <typename Real>
std::string grid_fault(const BasicRequest<Real>& rq, const BasicProblem<Real>& pb)
{
    const int32_t needed = pb.term_count + 1;   // the extremal frequencies
    if (pb.grid_count >= needed) return "";
    const std::string count = std::to_string(pb.grid_count) + (pb.grid_count == 1 ? " grid point" : " grid points") +
                              " where a " + std::to_string(rq.filter_length) + "-tap filter needs " +
                              std::to_string(needed) + "; widen the bands";
    // A band without width is the more useful thing to report, so the first such band is named
    // before the general message is used.
    for (int32_t b = 1; b <= rq.band_count; ++b) {
        const Real lower = rq.band_edge[2 * b - 1];
        if (rq.band_edge[2 * b] == lower) {
            return band_text(b) + " has no width (" + edge_text(lower) + " to " + edge_text(lower) +
                   "), and the bands give " + count;
        }
    }
    return "the bands are too narrow: they give " + count;
}

// The template bodies are in this source file, so other files can link only to the types
// instantiated here. A new check or another Real needs its own line.
#define FIRDESIGN_BANDS(Real)                                                                \
    template std::string edge_fault(const BasicRequest<Real>&);                              \
    template std::string weight_fault(const BasicRequest<Real>&);                            \
    template std::string zero_band_fault(const BasicRequest<Real>&);                         \
    template std::string grid_fault(const BasicRequest<Real>&, const BasicProblem<Real>&);
FIRDESIGN_BANDS(float)
FIRDESIGN_BANDS(double)

}  // namespace firdesign
