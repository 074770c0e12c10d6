// The dense frequency grid, the reformulation for the four symmetry cases and
// the starting extremal set.
#include <cmath>
#include <string>

#include "design.h"

namespace firdesign {

// For type 2 band_value is a slope, so slope 2 at f = 0.1 asks for 0.2; the other types hold one
// value across the band.
template <typename Real>
Real desired_at(const BasicRequest<Real>& rq, Real f, int32_t b)
{
    if (rq.filter_type == 2) return Real(double(rq.band_value[b]) * f);
    return rq.band_value[b];
}

template <typename Real>
Real weight_at(const BasicRequest<Real>& rq, Real f, int32_t b)
{
    // Dividing by f turns the error of a sloped band into a relative one: weight 1 counts as 10 at
    // f = 0.1. The negated comparison also sends a NaN slope this way, while slopes below 0.0001
    // keep the plain weight.
    if (rq.filter_type == 2 && !(rq.band_value[b] < Real(0.0001f))) {
        // A sloped band whose grid holds f = 0 has no finite weight there.
        std::string what = "the weight of band " + std::to_string(b) + " at f = 0";
        return Real(checked_div(rq.band_weight[b], f, what.c_str()));
    }
    return rq.band_weight[b];
}

// The symmetry flags come first because term_count depends on them, and grid_step on term_count.
// Length 31 gives 16 terms for type 1 and 15 for types 2 and 3; length 32 gives 16 for each type.
template <typename Real>
void derive(BasicRequest<Real>& rq, BasicProblem<Real>& pb)
{
    rq.antisymmetric = rq.filter_type != 1;
    rq.odd_length = rq.filter_length % 2;
    pb.term_count = rq.filter_length / 2;
    if (rq.odd_length == 1 && !rq.antisymmetric) pb.term_count += 1;
    rq.grid_step = Real(0.5 / (double(grid_density) * pb.term_count));
}

// With a null pb this only counts the points. Both uses step through the same rounded arithmetic,
// so the count matches what a filling walk stores. A grid that does not fit returns max_grid + 1.
template <typename Real>
int32_t walk_grid(const BasicRequest<Real>& rq, std::type_identity_t<BasicProblem<Real>>* pb)
{
    const Real step = rq.grid_step;
    // next: the frequency the walk puts into slot j, the grid[j] of the
    // algorithm before it is stored.
    Real next = rq.band_edge[1];
    // An antisymmetric response is zero at f = 0, and reformulate would divide by that zero.
    if (rq.antisymmetric && rq.band_edge[1] < step) next = step;
    int32_t j = 1;
    int32_t e = 1;
    for (int32_t b = 1; b <= rq.band_count; ++b, e += 2) {
        const Real upper = rq.band_edge[e + 1];
        if (b > 1) next = rq.band_edge[e];
        // Testing at the end gives even a band narrower than one step a point of its own, so slot
        // j - 1 below belongs to this band.
        do {
            if (j > max_grid) return max_grid + 1;
            const Real f = next;
            if (pb) {
                pb->grid[j] = f;
                pb->grid_desired[j] = desired_at(rq, f, b);
                pb->grid_weight[j] = weight_at(rq, f, b);
            }
            ++j;
            next = Real(double(f) + step);
        } while (next <= upper);
        // The last point written moves onto the band's upper edge.
        if (pb) {
            // A band from 0 to 0.1 with step 0.03 gets 0, 0.03, 0.06 and 0.09, and 0.09 becomes
            // 0.1. Value and weight are computed again because they may depend on f.
            pb->grid[j - 1] = upper;
            pb->grid_desired[j - 1] = desired_at(rq, upper, b);
            pb->grid_weight[j - 1] = weight_at(rq, upper, b);
        }
    }
    return j - 1;
}

template <typename Real>
void build_grid(const BasicRequest<Real>& rq, BasicProblem<Real>& pb)
{
    pb.grid_count = walk_grid(rq, &pb);
    // Type 1 with even N and types 2, 3 with odd N have a zero at f = 0.5.
    if (rq.antisymmetric == (rq.odd_length == 1) &&
        double(pb.grid[pb.grid_count]) > 0.5 - double(rq.grid_step)) {
        // One removal is enough, since the point before lies a step lower. Left in, it would make
        // the divisor in reformulate zero or nearly so.
        pb.grid_count -= 1;
    }
}

// Dividing the desired value by the factor c and multiplying the weight by it leaves the weighted
// error unchanged, so a plain cosine sum can be fitted. With even length and type 1, f = 0.25 has
// c = 0.7071, and value 1, weight 1 become 1.4142 and 0.7071. Runs after build_grid, which drops
// the zero of c at 0.5.
template <typename Real>
void reformulate(const BasicRequest<Real>& rq, BasicProblem<Real>& pb)
{
    if (!rq.antisymmetric && rq.odd_length == 1) return;
    const double pi = pb.two_pi / 2;
    for (int32_t j = 1; j <= pb.grid_count; ++j) {
        const double f = pb.grid[j];
        Real c;
        if (!rq.antisymmetric) c = Real(std::cos(pi * f));
        else if (rq.odd_length == 1) c = Real(std::sin(pb.two_pi * f));
        else c = Real(std::sin(pi * f));
        pb.grid_desired[j] = Real(checked_div(pb.grid_desired[j], c, "the reformulated desired value"));
        pb.grid_weight[j] = Real(double(pb.grid_weight[j]) * c);
    }
}

template <typename Real>
void starting_extremals(BasicProblem<Real>& pb)
{
    const int32_t r = pb.term_count;
    const Real step = Real(double(Real(pb.grid_count - 1)) / Real(r));
    for (int32_t j = 1; j <= r; ++j) {
        // Truncation spreads the indices evenly: 100 points and r = 4 give step 24.75 and indices
        // 1, 25, 50, 75, with 100 set below.
        pb.ext_index[j] = static_cast<int32_t>(double(j - 1) * step + 1.0);
    }
    pb.ext_index[r + 1] = pb.grid_count;
}

#define FIRDESIGN_GRID(Real)                                                              \
    template Real desired_at(const BasicRequest<Real>&, Real, int32_t);                    \
    template Real weight_at(const BasicRequest<Real>&, Real, int32_t);                     \
    template void derive(BasicRequest<Real>&, BasicProblem<Real>&);                        \
    template int32_t walk_grid<Real>(const BasicRequest<Real>&, BasicProblem<Real>*); \
    template void build_grid(const BasicRequest<Real>&, BasicProblem<Real>&);              \
    template void reformulate(const BasicRequest<Real>&, BasicProblem<Real>&);             \
    template void starting_extremals(BasicProblem<Real>&);
FIRDESIGN_GRID(float)
FIRDESIGN_GRID(double)

}  // namespace firdesign
