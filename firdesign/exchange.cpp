// The Remez exchange: equiripple deviation on the current extremal set, the
// interpolant in barycentric form, and the search for the new extremal set.
#include <cmath>
#include <cstdio>
#include <string>

#include "design.h"
#include "fields.h"

namespace firdesign {

namespace {

constexpr int32_t max_iterations = 25;
// Margin by which an end candidate must beat the level of the extremal it
// would displace.
constexpr float end_margin = 1.00001f;

// The steps of the extremal search; each names a block of the search below.
enum class Step {
    next,          // start on extremal j, or pass to the end candidates
    up,            // climb to the peak above
    accept_up,     // extremal j goes to l - 1
    down,          // back onto the old extremal, then scan down
    down_scan,     // look below the old extremal
    down_climb,    // climb to the peak below
    accept_down,   // extremal j goes to l + 1
    stay,          // nothing below: look above, or keep the place as a change
    up_scan,       // look further above
    keep,          // extremal j keeps its place
    end_check,     // candidates beyond the ends, once per iteration
    low_scan,      // below the first extremal
    end_decide,
    high_start,
    high_scan,     // above the last extremal
    finish,
    drop_first,    // a high candidate won: drop the first extremal
    converged_check,
};

enum class After { iterate, converged };

// Search state of one iteration.
template <typename Real>
struct Search {
    int32_t j = 1;             // extremal being placed
    int32_t l = 0;             // grid index examined
    int32_t sense = 0;         // +-1, the sign the weighted error must have
    Real level = 0;            // magnitude it must exceed
    Real candidate = 0;        // sense * weighted_error(l) of the last l examined
    int32_t low_bound = 0;     // open limits of the scan
    int32_t up_bound = 0;
    int32_t change_count = 0;
    int32_t low_index = 0;
    int32_t high_index = 0;
    Real first_level = 0;
    Real last_level = 0;
    int32_t last_sense = 0;
    int32_t end_case = 0;
};

// l beats the level when sense * weighted_error(l) > level; the value is
// kept so that taking l costs no second evaluation.
template <typename Real>
bool beats(const BasicProblem<Real>& pb, Search<Real>& s)
{
    s.candidate = Real(double(s.sense) * weighted_error(pb, s.l));
    return s.candidate > s.level;
}

template <typename Real>
void take(Search<Real>& s) { s.level = s.candidate; }

template <typename Real>
After search(BasicProblem<Real>& pb, int32_t nu)
{
    const int32_t r = pb.term_count;
    const int32_t nz = r + 1;
    const int32_t nzz = r + 2;
    auto& ext = pb.ext_index;
    Search<Real> s;
    s.low_index = ext[1];
    s.high_index = ext[nz];
    s.sense = -nu;

    Step step = Step::next;
    for (;;) {
        switch (step) {
        case Step::next:
            if (s.j == nzz) s.last_level = s.level;
            if (s.j >= nzz) { step = Step::end_check; break; }
            s.up_bound = ext[s.j + 1];
            s.l = ext[s.j] + 1;
            s.sense = -s.sense;
            if (s.j == 2) s.first_level = s.level;
            s.level = Real(pb.deviation);
            if (s.l >= s.up_bound || !beats(pb, s)) { step = Step::down; break; }
            take(s);
            step = Step::up;
            break;
        case Step::up:
            s.l += 1;
            if (s.l >= s.up_bound || !beats(pb, s)) { step = Step::accept_up; break; }
            take(s);
            break;
        case Step::accept_up:
            ext[s.j] = s.l - 1;
            s.j += 1;
            s.low_bound = s.l - 1;
            s.change_count += 1;
            step = Step::next;
            break;
        case Step::down:
            s.l -= 1;
            step = Step::down_scan;
            break;
        case Step::down_scan:
            s.l -= 1;
            if (s.l <= s.low_bound) { step = Step::stay; break; }
            if (beats(pb, s)) { take(s); step = Step::down_climb; break; }
            if (s.change_count > 0) step = Step::keep;
            break;
        case Step::down_climb:
            s.l -= 1;
            if (s.l <= s.low_bound || !beats(pb, s)) { step = Step::accept_down; break; }
            take(s);
            break;
        case Step::accept_down:
            s.low_bound = ext[s.j];
            ext[s.j] = s.l + 1;
            s.j += 1;
            s.change_count += 1;
            step = Step::next;
            break;
        case Step::stay:
            s.l = ext[s.j] + 1;
            step = s.change_count > 0 ? Step::accept_up : Step::up_scan;
            break;
        case Step::up_scan:
            s.l += 1;
            if (s.l >= s.up_bound) { step = Step::keep; break; }
            if (beats(pb, s)) { take(s); step = Step::up; }
            break;
        case Step::keep:
            s.low_bound = ext[s.j];
            s.j += 1;
            step = Step::next;
            break;
        case Step::end_check:
            if (s.j > nzz) { step = Step::end_decide; break; }
            if (ext[1] < s.low_index) s.low_index = ext[1];
            if (ext[nz] > s.high_index) s.high_index = ext[nz];
            s.last_sense = s.sense;
            s.sense = -nu;
            s.l = 0;
            s.up_bound = s.low_index;
            s.level = Real(double(s.last_level) * end_margin);
            s.end_case = 1;
            step = Step::low_scan;
            break;
        case Step::low_scan:
            s.l += 1;
            if (s.l >= s.up_bound) { s.end_case = 6; step = Step::high_start; break; }
            if (!beats(pb, s)) break;
            take(s);
            s.j = nzz;
            step = Step::up;
            break;
        case Step::end_decide:
            if (s.end_case > 9) { step = Step::drop_first; break; }
            if (s.level > s.first_level) s.first_level = s.level;
            s.low_index = ext[nzz];
            step = Step::high_start;
            break;
        case Step::high_start:
            s.l = pb.grid_count + 1;
            s.low_bound = s.high_index;
            s.sense = -s.last_sense;
            s.level = Real(double(s.first_level) * end_margin);
            step = Step::high_scan;
            break;
        case Step::high_scan:
            s.l -= 1;
            if (s.l <= s.low_bound) { step = Step::finish; break; }
            if (!beats(pb, s)) break;
            s.j = nzz;
            take(s);
            s.end_case += 10;
            step = Step::down_climb;
            break;
        case Step::finish:
            if (s.end_case == 6) { step = Step::converged_check; break; }
            // A low candidate and no high one: it becomes the first extremal
            // and the old last one is dropped.
            for (int32_t i = 1; i <= r; ++i) ext[nzz - i] = ext[nz - i];
            ext[1] = s.low_index;
            return After::iterate;
        case Step::drop_first: {
            const int32_t h = ext[nzz];
            for (int32_t i = 1; i <= r; ++i) ext[i] = ext[i + 1];
            ext[nz] = h;
            return After::iterate;
        }
        case Step::converged_check:
            return s.change_count > 0 ? After::iterate : After::converged;
        }
    }
}

}  // namespace

template <>
std::string deviation_line<float>(double deviation)
{
    return " deviation = " + fixed_field(deviation, 12, 9);
}

template <>
std::string deviation_line<double>(double deviation)
{
    return " deviation = " + exp_field(deviation, 16, 9);
}

template <typename Real>
typename Precision<Real>::Calc bary_coef(const BasicProblem<Real>& pb, int32_t k, int32_t n, int32_t m)
{
    using Calc = typename Precision<Real>::Calc;
    Calc d = 1;
    const Calc q = pb.abscissa[k];
    for (int32_t p = 1; p <= m; ++p) {
        for (int32_t i = p; i <= n; i += m) {
            if (i != k) d = 2 * d * (q - pb.abscissa[i]);
        }
    }
    return checked_div<Calc>(1, d, "the barycentric weights (two equal extremal frequencies)");
}

template <typename Real>
typename Precision<Real>::Calc interp_at(const BasicProblem<Real>& pb, int32_t k, int32_t n)
{
    using Calc = typename Precision<Real>::Calc;
    const Calc x = std::cos(pb.two_pi * pb.grid[k]);
    Calc num = 0;
    Calc den = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const Calc c = checked_div<Calc>(pb.bary_weight[i], x - pb.abscissa[i], "the interpolant");
        den += c;
        num += c * pb.ordinate[i];
    }
    if (den == 0) {
        // The barycentric terms cancel: the extremals have crowded together,
        // mostly as the deviation fell far below the grid's precision.
        const double deviation = std::fabs(double(pb.deviation));
        char dev[32];
        std::snprintf(dev, sizeof dev, "%.1E", deviation);
        const char* advice = ": use fewer taps or narrower transition bands";
        const std::string precision = Precision<Real>::name;
        if (deviation < Precision<Real>::resolution) {
            run_time_stop(std::string("the deviation has fallen to ") + dev + ", below what " + precision +
                          " precision resolves, and the exchange cannot go on" + advice);
        }
        run_time_stop(std::string("the exchange has broken down at a deviation of ") + dev +
                      ", its interpolant beyond " + precision + " precision" + advice);
    }
    return num / den;
}

template <typename Real>
Real weighted_error(const BasicProblem<Real>& pb, int32_t l)
{
    const Real e = Real(interp_at(pb, l, pb.term_count + 1));
    return Real((double(e) - pb.grid_desired[l]) * pb.grid_weight[l]);
}

void report_no_convergence(DesignRun& run)
{
    Sink& out = *run.listing_dest;
    write_record(out, " ***failure to converge***");
    write_record(out, " Probable cause is machine rounding error");
    write_record(out, " # iterations = " + int_field(run.iteration_count, 5));
    write_record(out, " If # iterations exceeds 3, design may be ok, but should be checked.");
}

template <typename Real>
void exchange(BasicProblem<Real>& pb, DesignRun& run, Sink& console)
{
    using Calc = typename Precision<Real>::Calc;
    const int32_t r = pb.term_count;
    const int32_t nz = r + 1;
    const int32_t nzz = r + 2;
    Real prev_dev = -1.0f;
    run.iteration_count = 0;
    for (;;) {
        pb.ext_index[nzz] = pb.grid_count + 1;
        run.iteration_count += 1;
        if (run.iteration_count > max_iterations) return;

        for (int32_t j = 1; j <= nz; ++j) {
            pb.abscissa[j] = std::cos(pb.two_pi * pb.grid[pb.ext_index[j]]);
        }
        // Products in interleaved passes keep the weights' magnitudes in range.
        const int32_t stride = (r - 1) / 15 + 1;
        for (int32_t j = 1; j <= nz; ++j) pb.bary_weight[j] = bary_coef(pb, j, nz, stride);

        Calc num = 0;
        Calc den = 0;
        int32_t s = 1;
        for (int32_t j = 1; j <= nz; ++j) {
            const int32_t g = pb.ext_index[j];
            num += pb.bary_weight[j] * pb.grid_desired[g];
            den += s * checked_div<Calc>(pb.bary_weight[j], pb.grid_weight[g], "the deviation (zero weight)");
            s = -s;
        }
        pb.deviation = checked_div<Calc>(num, den, "the deviation");

        const std::string line = deviation_line<Real>(double(pb.deviation));
        write_record(*run.listing_dest, line);
        write_record(console, line);

        const int32_t nu = pb.deviation > 0 ? -1 : 1;
        pb.deviation = -nu * pb.deviation;

        s = nu;
        for (int32_t j = 1; j <= nz; ++j) {
            const int32_t g = pb.ext_index[j];
            pb.ordinate[j] = pb.grid_desired[g] + s * pb.deviation / pb.grid_weight[g];
            s = -s;
        }
        if (pb.deviation <= prev_dev) {
            report_no_convergence(run);
            return;
        }
        prev_dev = Real(pb.deviation);

        if (search(pb, nu) == After::converged) return;
    }
}

#define FIRDESIGN_EXCHANGE(Real)                                                       \
    template Precision<Real>::Calc bary_coef(const BasicProblem<Real>&, int32_t, int32_t, int32_t); \
    template Precision<Real>::Calc interp_at(const BasicProblem<Real>&, int32_t, int32_t);          \
    template Real weighted_error(const BasicProblem<Real>&, int32_t);                  \
    template void exchange(BasicProblem<Real>&, DesignRun&, Sink&);
FIRDESIGN_EXCHANGE(float)
FIRDESIGN_EXCHANGE(double)

}  // namespace firdesign
