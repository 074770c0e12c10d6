// What the written taps give: the amplitude response of the taps as the
// response file holds them, on the design's grid, against the desired values
// and weights the bands ask for. A design beyond single precision lists a
// small deviation while its taps, recovered from a badly conditioned
// interpolant, are large, cancelling and far from the design.
#include <cmath>
#include <cstdlib>
#include <string>

#include "design.h"
#include "fields.h"

namespace firdesign {

namespace {

// The taps realise the design when at every grid point
//   |weighted error| <= error_margin * deviation + precision_floor * G * |weight|,
// G the largest desired magnitude on the grid: the amplitude may depart from
// the desired value by twice the listed band deviation plus 1e-5 of the
// largest desired value. The 7 significant digits of the response file and
// the single-precision recovery leave good designs within a few parts in
// 10 000 of the deviation and some 1e-7 of G; a design the method cannot
// carry misses by orders of magnitude.
constexpr double error_margin = 2.0;
constexpr double precision_floor = 1e-5;

}  // namespace

void keep_target(const DesignProblem& pb, GridTarget& target)
{
    for (int32_t j = 1; j <= pb.grid_count; ++j) {
        target.desired[j] = pb.grid_desired[j];
        target.weight[j] = pb.grid_weight[j];
    }
}

bool written_tap(float v, double& written)
{
    // The line is a blank and the value in 15 columns; asterisks, or anything
    // else that does not read back whole as a finite number, do not fit.
    const std::string line = tap_line(v);
    const char* start = line.c_str();
    char* end = nullptr;
    written = std::strtod(start, &end);
    return end != start && *end == '\0' && std::isfinite(written);
}

TapCheck check_taps(const DesignRequest& rq, const DesignProblem& pb, const GridTarget& target,
                    const FullResponse& taps)
{
    TapCheck check;
    const int32_t n = rq.filter_length;
    Vec<double, 2 * max_slots> h{};
    for (int32_t k = 1; k <= n; ++k) {
        if (!written_tap(taps[k], h[k])) {
            check.unfit_tap = k;
            check.realised = false;
            return check;
        }
    }
    double largest_desired = 0;
    for (int32_t j = 1; j <= pb.grid_count; ++j) {
        largest_desired = std::fmax(largest_desired, std::fabs(double(target.desired[j])));
    }
    // Amplitude about the middle tap c: sum h(k) cos(2 pi f (k - c)) for
    // symmetric taps, sum h(k) sin(2 pi f (c - k)) for antisymmetric ones.
    const double c = (n + 1) / 2.0;
    for (int32_t j = 1; j <= pb.grid_count; ++j) {
        const double w = pb.two_pi * pb.grid[j];
        double a = 0;
        for (int32_t k = 1; k <= n; ++k) {
            a += rq.antisymmetric ? h[k] * std::sin(w * (c - k)) : h[k] * std::cos(w * (k - c));
        }
        const double weight = target.weight[j];
        const double e = std::fabs((a - target.desired[j]) * weight);
        const double limit = error_margin * pb.deviation + precision_floor * largest_desired * std::fabs(weight);
        if (!(e <= limit)) check.realised = false;   // a NaN fails too
        if (!(e <= check.largest)) check.largest = e;
    }
    return check;
}

void report_unrealised(Sink& out, const TapCheck& check, double deviation)
{
    write_record(out, " ***the taps do not realise the design***");
    if (check.unfit_tap > 0) {
        write_record(out, " Tap" + int_field(check.unfit_tap, 4) + " in r.dat is not a number that fits its field.");
    } else {
        write_record(out, " On the design's grid the taps in r.dat reach a weighted error of" +
                              exp_field(check.largest, 15, 8));
        write_record(out, " where the listed deviation is" + exp_field(deviation, 15, 8) + ".");
    }
    write_record(out, " Single precision cannot carry this design: use fewer taps,");
    write_record(out, " narrower transition bands, or bands that cover 0 to 0.5.");
}

}  // namespace firdesign
