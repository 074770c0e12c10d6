// Output stage: the impulse response from the cosine coefficients, the
// design listing and the response file.
#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "design.h"
#include "fields.h"

namespace firdesign {

// Turns the cosine coefficients into the first half of the taps, h[1] the outermost and h[r] the
// one nearest the centre. Outside the symmetric odd case it also multiplies the factor taken out
// by reformulate back in: a cosine or sine times a cosine splits into two halves, so each tap
// mixes neighbouring coefficients.
template <typename Real>
void build_response(const BasicRequest<Real>& rq, const BasicProblem<Real>& pb, BasicHalfResponse<Real>& h)
{
    const int32_t r = pb.term_count;
    const int32_t m = r - 1;
    const auto& c = pb.coef;
    auto cd = [&c](int32_t i) { return double(c[i]); };
    if (!rq.antisymmetric) {
        if (rq.odd_length == 1) {
            // A cosine term is shared by two mirrored taps, hence the half; the constant term c[1]
            // belongs to the single centre tap and goes there whole.
            for (int32_t j = 1; j <= m; ++j) h[j] = Real(0.5 * cd(r + 1 - j));
            h[r] = c[1];
        } else {
            // The factor cos(pi f) spreads each term over two adjacent taps. The outermost tap has
            // only one contributor, and the constant term enters h[r] with 0.5 instead of 0.25.
            h[1] = Real(0.25 * cd(r));
            for (int32_t j = 2; j <= m; ++j) h[j] = Real(0.25 * (cd(r + 1 - j) + cd(r + 2 - j)));
            h[r] = Real(0.5 * cd(1) + 0.25 * cd(2));
        }
    } else if (rq.odd_length == 1) {
        // The factor sin(2 pi f) moves a term one place up and one down, so the coefficients that
        // meet in a tap lie two apart.
        h[1] = Real(0.25 * cd(r));
        // With r = 1 there is no second tap and cd(m) would read c[0]. With r = 2 this value is
        // replaced by the h[r] line below, so the order matters.
        if (r >= 2) h[2] = Real(0.25 * cd(m));
        for (int32_t j = 3; j <= m; ++j) h[j] = Real(0.25 * (cd(r + 1 - j) - cd(r + 3 - j)));
        // For r of 1 or 2, c[3] lies past the last coefficient; recover_coefficients has set it to
        // 0.
        h[r] = Real(0.5 * cd(1) - 0.25 * cd(3));
        h[r + 1] = 0;
    } else {
        // As in the symmetric even case, but the factor sin(pi f) makes the neighbours subtract.
        h[1] = Real(0.25 * cd(r));
        for (int32_t j = 2; j <= m; ++j) h[j] = Real(0.25 * (cd(r + 1 - j) - cd(r + 2 - j)));
        h[r] = Real(0.5 * cd(1) - 0.25 * cd(2));
    }
}

// Mirrors the half response into all filter_length taps, negating the second half when
// antisymmetric.
template <typename Real>
void full_response(const BasicRequest<Real>& rq, const BasicProblem<Real>& pb, const BasicHalfResponse<Real>& h,
                   BasicFullResponse<Real>& taps)
{
    const int32_t r = pb.term_count;
    for (int32_t k = 1; k <= r; ++k) taps[k] = h[k];
    if (!rq.antisymmetric) {
        if (rq.odd_length == 1) {
            // The centre tap h[r] is not repeated: length 5 has r = 3 and gives h1 h2 h3 h2 h1.
            for (int32_t k = 1; k <= r - 1; ++k) taps[r + k] = h[r - k];
        } else {
            // Without a centre tap each value appears twice: length 4 gives h1 h2 h2 h1.
            for (int32_t k = 1; k <= r; ++k) taps[r + k] = h[r + 1 - k];
        }
    } else if (rq.odd_length == 1) {
        taps[r + 1] = 0;
        // The zero centre tap is not among the r terms: length 5 has r = 2 and gives h1 h2 0 -h2
        // -h1.
        for (int32_t k = 1; k <= r; ++k) taps[r + 1 + k] = -h[r + 1 - k];
    } else {
        for (int32_t k = 1; k <= r; ++k) taps[r + k] = -h[r + 1 - k];
    }
}

namespace {

// One line of the response file: 7 significant digits in single precision,
// 17 (every digit a double carries) in double precision.
std::string response_line(float v) { return tap_line(v); }
std::string response_line(double v) { return long_tap_line(v); }

// The leading blank of each text is the carriage-control character that the console drops.
const char* type_line(int32_t filter_type)
{
    switch (filter_type) {
    case 2: return " Differentiator";
    case 3: return " Hilbert Transformer";
    default: return " Bandpass filter";
    }
}

// n must not be negative, as the cast would make it a huge size.
std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

template <typename Real>
void write_impulse_response(const BasicRequest<Real>& rq, const BasicProblem<Real>& pb,
                            const BasicHalfResponse<Real>& h, Sink& out, Sink& response)
{
    const int32_t r = pb.term_count;
    const int32_t n = rq.filter_length;
    write_record(out, blanks(15) + "*** Impulse Response ***");
    // Row j names its mirror tap n + 1 - j. For length 31 the last row, j = 16, is the centre tap
    // and names itself.
    const char* pair = rq.antisymmetric ? " = -h(" : " = h(";
    for (int32_t j = 1; j <= r; ++j) {
        write_record(out, blanks(13) + "h(" + int_field(j, 2) + ") = " + exp_field(h[j], 15, 8) +
                              pair + int_field(n + 1 - j, 3) + ")");
    }
    if (rq.antisymmetric && rq.odd_length == 1) {
        write_record(out, blanks(13) + "h(" + int_field(r + 1, 2) + ") = 0.0 ");
    }
    // The listing shows half the taps with their mirrors, but the response file gets all n, in
    // order.
    BasicFullResponse<Real> taps{};
    full_response(rq, pb, h, taps);
    for (int32_t k = 1; k <= n; ++k) write_record(response, response_line(taps[k]));
}

// One row of the band table: label after two blanks, then a fixed field of
// 14 columns with 7 decimals per band.
template <typename Value>
void write_band_row(Sink& out, const char* label, int32_t first, int32_t last, Value value)
{
    // Labels are padded to 15 characters, so the first field ends in column 31 of the record,
    // under the band number in the header.
    std::string line = std::string("  ") + label;
    for (int32_t b = first; b <= last; ++b) line += fixed_field(value(b), 14, 7);
    write_record(out, line);
}

// The deviation row: 7 decimals in single precision; in double precision,
// whose deviations go far below 1e-7, an exponent field of 7 digits.
template <typename Real, typename Value>
void write_deviation_row(Sink& out, int32_t first, int32_t last, Value value)
{
    if constexpr (std::is_same_v<Real, float>) {
        write_band_row(out, "deviation      ", first, last, value);
    } else {
        // The exponent field is 14 columns wide too, which keeps the row aligned with the others.
        std::string line = "  deviation      ";
        for (int32_t b = first; b <= last; ++b) line += exp_field(value(b), 14, 7);
        write_record(out, line);
    }
}

template <typename Real>
void write_band_table(const BasicRequest<Real>& rq, const BasicProblem<Real>& pb, Sink& out)
{
    Vec<Real, max_bands> dev{};
    // Four bands fill a block: 10 bands print as 1 to 4, 5 to 8, and 9 to 10.
    for (int32_t k = 1; k <= rq.band_count; k += 4) {
        const int32_t last = std::min(k + 3, rq.band_count);
        // 24 blanks and the 7 characters of "band  1" end in column 31; after that 7 blanks and 7
        // characters match each 14-column field.
        std::string header = blanks(24);
        for (int32_t b = k; b <= last; ++b) {
            header += "band" + int_field(b, 3);
            if (b < last) header += blanks(7);
        }
        write_record(out, header);
        write_band_row(out, "lower band edge", k, last, [&](int32_t b) { return rq.band_edge[2 * b - 1]; });
        write_band_row(out, "upper band edge", k, last, [&](int32_t b) { return rq.band_edge[2 * b]; });
        write_band_row(out, rq.filter_type == 2 ? "desired slope  " : "desired value  ", k, last,
                       [&](int32_t b) { return rq.band_value[b]; });
        write_band_row(out, "weighting      ", k, last, [&](int32_t b) { return rq.band_weight[b]; });
        for (int32_t b = k; b <= last; ++b) {
            // The weight divides the common deviation: 0.01 at weight 10 is 0.001 in that band.
            dev[b] = Real(checked_div(pb.deviation, rq.band_weight[b], "the deviation of a band (zero weight)"));
        }
        // Must be written before the decibel step, which overwrites dev.
        write_deviation_row<Real>(out, k, last, [&](int32_t b) { return dev[b]; });
        if (rq.filter_type == 1) {
            // The band's peak magnitude in dB: an inverting band (a
            // negative desired value) reaches |value| + deviation too.
            for (int32_t b = k; b <= last; ++b) {
                // Value 1 with deviation 0.01 gives 20 log10(1.01), about 0.086 dB; value 0 with
                // the same deviation gives -40 dB.
                const double sum = double(dev[b]) + std::fabs(double(rq.band_value[b]));
                // Written as a negation so that a NaN stops the run as well.
                if (!(sum > 0)) {
                    run_time_stop("logarithm of the non-positive value " + std::to_string(sum) +
                                  " in the deviation in db of band " + std::to_string(b));
                }
                dev[b] = Real(20.0 * std::log10(sum));
            }
            write_band_row(out, "deviation in db", k, last, [&](int32_t b) { return dev[b]; });
        }
    }
}

}  // namespace

// Writes the whole listing to the sink that run.listing_dest points to, which must be set. The
// response sink is used only when that sink is a file, so it must be open by then; a console
// listing leaves out the impulse response and writes no taps.
template <typename Real>
void write_listing(const BasicRequest<Real>& rq, const BasicProblem<Real>& pb, const BasicHalfResponse<Real>& h,
                   DesignRun& run, Sink& response)
{
    Sink& out = *run.listing_dest;
    write_record(out, "1 Finite impulse response (FIR)");
    write_record(out, " Linear phase digital filter design");
    write_record(out, " Remes exchange algorithm");
    write_record(out, type_line(rq.filter_type));
    write_record(out, "");
    write_record(out, blanks(20) + "Filter length =" + int_field(rq.filter_length, 3));
    if (!out.console) write_impulse_response(rq, pb, h, out, response);
    write_band_table(rq, pb, out);
}

#define FIRDESIGN_RESPONSE(Real)                                                                         \
    template void build_response(const BasicRequest<Real>&, const BasicProblem<Real>&,                     \
                                 BasicHalfResponse<Real>&);                                                \
    template void full_response(const BasicRequest<Real>&, const BasicProblem<Real>&,                      \
                                const BasicHalfResponse<Real>&, BasicFullResponse<Real>&);                 \
    template void write_listing(const BasicRequest<Real>&, const BasicProblem<Real>&,                      \
                                const BasicHalfResponse<Real>&, DesignRun&, Sink&);
// The template bodies are in this source file, so both precisions are instantiated here for other
// files to link against.
FIRDESIGN_RESPONSE(float)
FIRDESIGN_RESPONSE(double)

}  // namespace firdesign
