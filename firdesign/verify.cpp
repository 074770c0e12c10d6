// What the taps give: the amplitude response of the taps, as the design
// computed them and as the response file holds them, on the design's grid,
// against the desired values and weights the bands ask for. A design beyond
// its precision lists a deviation its taps do not reach: recovered from a
// badly conditioned interpolant they are large, cancelling and off the
// design, or the exchange stopped short of the optimum. Good designs reach
// at most a few parts in 10 000 above their listing.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

#include "design.h"
#include "fields.h"

namespace firdesign {

namespace {

std::string response_line(float v) { return tap_line(v); }
std::string response_line(double v) { return long_tap_line(v); }

}  // namespace

template <typename Real>
void keep_target(const BasicProblem<Real>& pb, BasicTarget<Real>& target)
{
    for (int32_t j = 1; j <= pb.grid_count; ++j) {
        target.desired[j] = pb.grid_desired[j];
        target.weight[j] = pb.grid_weight[j];
    }
}

template <typename Real>
bool written_tap(Real v, double& written)
{
    // The line is a blank and the value in its columns; asterisks, or
    // anything else that does not read back whole as a finite number, do
    // not fit.
    const std::string line = response_line(v);
    const char* start = line.c_str();
    char* end = nullptr;
    written = std::strtod(start, &end);
    return end != start && *end == '\0' && std::isfinite(written);
}

template <typename Real>
GridError largest_error(const BasicRequest<Real>& rq, const BasicProblem<Real>& pb, const BasicTarget<Real>& target,
                        const Vec<double, 2 * max_slots>& h)
{
    const int32_t n = rq.filter_length;
    // The rounding a response of the precision cannot avoid, in units of
    // the desired value: one unit of its last place, and the sum of n terms
    // in double. A stop band (desired 0) has none: its error stands against
    // the deviation alone, however small.
    const double floor = Precision<Real>::resolution + n * Precision<double>::resolution;
    // Amplitude about the middle tap c: sum h(k) cos(2 pi f (k - c)) for
    // symmetric taps, sum h(k) sin(2 pi f (c - k)) for antisymmetric ones.
    const double c = (n + 1) / 2.0;
    GridError g;
    for (int32_t j = 1; j <= pb.grid_count; ++j) {
        const double w = pb.two_pi * pb.grid[j];
        double a = 0;
        for (int32_t k = 1; k <= n; ++k) {
            a += rq.antisymmetric ? h[k] * std::sin(w * (c - k)) : h[k] * std::cos(w * (k - c));
        }
        const double weight = std::fabs(double(target.weight[j]));
        const double e = std::fabs(a - target.desired[j]) * weight;
        if (std::isnan(e)) return GridError{e, e};   // taps that cancel into infinities
        g.largest = std::fmax(g.largest, e);
        g.excess = std::fmax(g.excess, e - floor * std::fabs(double(target.desired[j])) * weight);
    }
    return g;
}

template <typename Real>
TapCheck check_taps(const BasicRequest<Real>& rq, const BasicProblem<Real>& pb, const BasicTarget<Real>& target,
                    const BasicFullResponse<Real>& taps)
{
    TapCheck check;
    Vec<double, 2 * max_slots> computed{};
    Vec<double, 2 * max_slots> written{};
    for (int32_t k = 1; k <= rq.filter_length; ++k) {
        computed[k] = taps[k];
        if (!written_tap(taps[k], written[k])) {
            check.unfit_tap = k;
            check.verdict = Verdict::unfit_tap;
            return check;
        }
    }
    const GridError as_computed = largest_error(rq, pb, target, computed);
    const GridError as_written = largest_error(rq, pb, target, written);
    check.computed = as_computed.largest;
    check.written = as_written.largest;
    // Beyond the floor no slack: a deviation of 1e-8 that its taps miss by
    // 100 times is as far off as one of 0.01. A NaN fails each test.
    const double d = pb.deviation;
    if (!(as_computed.excess <= fail_margin * d)) check.verdict = Verdict::unrealised;
    else if (!(as_computed.excess <= note_margin * d)) check.verdict = Verdict::computed_miss;
    else if (!(as_written.excess <= note_margin * d)) check.verdict = Verdict::written_miss;
    return check;
}

int verdict_status(Verdict v)
{
    return v == Verdict::unrealised || v == Verdict::unfit_tap ? 1 : 0;
}

template <typename Real>
void report_taps(Sink& out, const TapCheck& check, double deviation)
{
    constexpr bool single = std::is_same_v<Real, float>;
    const std::string reach = exp_field(check.computed, 15, 8);
    const std::string listed = exp_field(deviation, 15, 8);
    switch (check.verdict) {
    case Verdict::sound:
        return;
    case Verdict::unfit_tap:
        write_record(out, " ***the taps do not realise the design***");
        write_record(out, " Tap" + int_field(check.unfit_tap, 4) + " in r.dat is not a number that fits its field.");
        break;
    case Verdict::unrealised:
        write_record(out, " ***the taps do not realise the design***");
        write_record(out, " On the design's grid the taps reach a weighted error of" + reach);
        write_record(out, " where the listed deviation is" + listed + ".");
        break;
    case Verdict::computed_miss:
        write_record(out, " ***the taps miss the listed deviation by more than 1 %***");
        write_record(out, " On the design's grid the taps reach a weighted error of" + reach);
        write_record(out, " where the listed deviation is" + listed + ".");
        write_record(out, single ? " The design may serve; for taps that reach the listing use --double,"
                                 : " The design may serve; for taps that reach the listing use");
        write_record(out, " fewer taps or narrower transition bands.");
        return;
    case Verdict::written_miss:
        write_record(out, " ***the taps in r.dat miss the listed deviation by more than 1 %***");
        write_record(out, std::string(" Rounded to the ") + (single ? "7" : "17") +
                              " digits of r.dat the taps reach a weighted error of" +
                              exp_field(check.written, 15, 8));
        write_record(out, " where the listed deviation is" + listed + ", which the taps as computed reach.");
        if (single) write_record(out, " firdesign --double writes the taps of r.dat with 17 digits.");
        return;
    }
    if (single) {
        write_record(out, " Single precision cannot carry this design: use --double, fewer taps,");
    } else {
        write_record(out, " Double precision cannot carry this design: use fewer taps,");
    }
    write_record(out, " narrower transition bands, or bands that cover 0 to 0.5.");
}

#define FIRDESIGN_VERIFY(Real)                                                                               \
    template void keep_target(const BasicProblem<Real>&, BasicTarget<Real>&);                                \
    template bool written_tap(Real, double&);                                                                \
    template GridError largest_error(const BasicRequest<Real>&, const BasicProblem<Real>&,                   \
                                     const BasicTarget<Real>&, const Vec<double, 2 * max_slots>&);           \
    template TapCheck check_taps(const BasicRequest<Real>&, const BasicProblem<Real>&,                       \
                                 const BasicTarget<Real>&, const BasicFullResponse<Real>&);                  \
    template void report_taps<Real>(Sink&, const TapCheck&, double);
FIRDESIGN_VERIFY(float)
FIRDESIGN_VERIFY(double)

}  // namespace firdesign
