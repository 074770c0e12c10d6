// The designer's records: the user's request, the shared problem of the
// exchange, and the run. One of each lives for the whole run. Indices count
// from 1, as the algorithm is written.
//
// Real is the precision of the stored arrays and of every value rounded
// into them: float for the program's own single-precision design, double
// for --double. The stages are templates over it, made for both in their
// source files.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "checked.h"
#include "records.h"

namespace firdesign {

constexpr int32_t max_length = 128;   // taps
constexpr int32_t max_bands = 10;
constexpr int32_t max_grid = 1045;    // grid points; 16 r + bands needs at most 1034
constexpr int32_t max_slots = 66;     // r ≤ 64 terms, r + 1 extremals, a sentinel
constexpr int32_t grid_density = 16;  // grid points per cosine term

template <typename Real>
struct BasicRequest {
    int32_t filter_length = 0;       // N taps, 3..128
    int32_t filter_type = 0;         // 1 multiple-band, 2 differentiator, 3 Hilbert transformer
    int32_t band_count = 0;          // 1..10
    Vec<Real, 20> band_edge{};       // band b spans band_edge[2b-1] .. band_edge[2b], cycles/sample
    Vec<Real, 10> band_value{};      // desired gain (types 1, 3) or slope (type 2)
    Vec<Real, 10> band_weight{};     // error weight

    // Derived once the dialogue is over.
    bool antisymmetric = false;      // types 2 and 3: h(N+1-n) = -h(n)
    int32_t odd_length = 0;          // filter_length mod 2
    Real grid_step = 0;              // 0.5 / (16 r), cycles/sample
};

// What differs between the two precisions beyond the stored arrays.
template <typename Real>
struct Precision;
template <>
struct Precision<float> {
    static constexpr const char* name = "single";
    // The arithmetic of the exchange's barycentric weights, deviation and
    // interpolant.
    using Calc = double;
    // About the spacing of values near 1 (2^-23): a deviation below it is
    // lost in the grid's desired values.
    static constexpr double resolution = 1.2e-7;
    // A sample of the recovery this close to an abscissa takes its ordinate.
    static constexpr float sample_tolerance = 1.0e-6f;
};
template <>
struct Precision<double> {
    static constexpr const char* name = "double";
    // Wide transition bands make the barycentric sums cancel by more than
    // double precision's 16 digits; the sums run wider, and every value
    // leaving them is rounded to double.
    using Calc = Wide;
    static constexpr double resolution = 2.3e-16;
    static constexpr double sample_tolerance = 1.0e-9;
};

template <typename Real>
struct BasicProblem {
    using Calc = typename Precision<Real>::Calc;
    double two_pi = 0;
    Vec<Calc, max_slots> bary_weight{};     // barycentric weights of the abscissae
    Calc deviation = 0;                     // signed while computed, then its magnitude
    Vec<Calc, max_slots> abscissa{};        // cos(2 pi f) at the extremal frequencies
    Vec<Calc, max_slots> ordinate{};        // interpolant values at the abscissae
    Vec<Real, max_grid> grid{};             // frequencies, cycles/sample, increasing
    Vec<Real, max_grid> grid_desired{};     // desired value, reformulated
    Vec<Real, max_grid> grid_weight{};      // error weight, reformulated
    Vec<Real, max_slots> coef{};            // cosine-series coefficients
    Vec<int32_t, max_slots> ext_index{};    // grid indices of the extremals, increasing
    int32_t term_count = 0;                 // r
    int32_t grid_count = 0;
};

using DesignRequest = BasicRequest<float>;
using DesignProblem = BasicProblem<float>;

struct DesignRun {
    int32_t iteration_count = 0;
    Sink* listing_dest = nullptr;   // listing file, or the console for the second listing pass
};

// Dialogue and grid.
template <typename Real>
Real desired_at(const BasicRequest<Real>& rq, Real f, int32_t b);
template <typename Real>
Real weight_at(const BasicRequest<Real>& rq, Real f, int32_t b);
void report_input_error(DesignRun& run);
// Sets the derived fields of rq and term_count of pb.
template <typename Real>
void derive(BasicRequest<Real>& rq, BasicProblem<Real>& pb);
// Walks the bands into the grid of pb (or only counts them when pb is null)
// and returns the grid points the walk makes, or max_grid + 1 as soon as it
// would pass the end of the grid.
template <typename Real>
int32_t walk_grid(const BasicRequest<Real>& rq, std::type_identity_t<BasicProblem<Real>>* pb);
// Grid, its end drop, the reformulation and the starting extremals.
template <typename Real>
void build_grid(const BasicRequest<Real>& rq, BasicProblem<Real>& pb);
template <typename Real>
void reformulate(const BasicRequest<Real>& rq, BasicProblem<Real>& pb);
template <typename Real>
void starting_extremals(BasicProblem<Real>& pb);

// Checks made before the exchange; each returns the stop message, or "" when
// the design passes. edge_fault, once the edges are typed: every edge in
// 0..0.5, no band's edges decreasing, each band above the one before.
// weight_fault, once the weights are typed: a negative weight.
// zero_band_fault, once derived: a type 2 or 3 band that holds only f = 0.
// grid_fault, once the grid is built: fewer grid points than extremals.
template <typename Real>
std::string edge_fault(const BasicRequest<Real>& rq);
template <typename Real>
std::string weight_fault(const BasicRequest<Real>& rq);
template <typename Real>
std::string zero_band_fault(const BasicRequest<Real>& rq);
template <typename Real>
std::string grid_fault(const BasicRequest<Real>& rq, const BasicProblem<Real>& pb);

// Exchange.
template <typename Real>
typename Precision<Real>::Calc bary_coef(const BasicProblem<Real>& pb, int32_t k, int32_t n, int32_t m);
template <typename Real>
typename Precision<Real>::Calc interp_at(const BasicProblem<Real>& pb, int32_t k, int32_t n);
template <typename Real>
Real weighted_error(const BasicProblem<Real>& pb, int32_t l);
void report_no_convergence(DesignRun& run);
template <typename Real>
void exchange(BasicProblem<Real>& pb, DesignRun& run, Sink& console);

// Coefficient recovery.
template <typename Real>
void recover_coefficients(BasicProblem<Real>& pb);

// Impulse response and listings.
template <typename Real>
using BasicHalfResponse = Vec<Real, max_slots>;
template <typename Real>
using BasicFullResponse = Vec<Real, 2 * max_slots>;   // taps 1..N in tap order
using HalfResponse = BasicHalfResponse<float>;
using FullResponse = BasicFullResponse<float>;
template <typename Real>
void build_response(const BasicRequest<Real>& rq, const BasicProblem<Real>& pb, BasicHalfResponse<Real>& h);
template <typename Real>
void full_response(const BasicRequest<Real>& rq, const BasicProblem<Real>& pb, const BasicHalfResponse<Real>& h,
                   BasicFullResponse<Real>& taps);
template <typename Real>
void write_listing(const BasicRequest<Real>& rq, const BasicProblem<Real>& pb, const BasicHalfResponse<Real>& h,
                   DesignRun& run, Sink& response);
// The deviation line of an iteration: 9 decimals in single precision, an
// exponent field of 9 digits in double precision, where deviations far
// below 1e-9 are designed.
template <typename Real>
std::string deviation_line(double deviation);

// What the taps give. GridTarget holds the desired values and weights of
// the grid as the bands ask for them, kept before the reformulation
// changes them.
template <typename Real>
struct BasicTarget {
    Vec<Real, max_grid> desired{};
    Vec<Real, max_grid> weight{};
};
using GridTarget = BasicTarget<float>;

// The verdict on the taps against the listed deviation d: computed is the
// largest weighted error of the taps as the design computed them, written
// that of the taps as "r.dat" holds them, both on the design's grid.
enum class Verdict {
    sound,           // both within 1 % of d
    written_miss,    // the computed taps within 1 %, r.dat's beyond: a note, status 0
    computed_miss,   // the computed taps beyond 1 % of d, within 10 %: a note, status 0
    unrealised,      // the computed taps beyond 10 % of d, or not finite: status 1
    unfit_tap,       // a tap whose r.dat line is not a finite number: status 1
};
struct TapCheck {
    Verdict verdict = Verdict::sound;
    int32_t unfit_tap = 0;   // first tap whose response file line is not a finite number, or 0
    double computed = 0;     // largest weighted error of the computed taps on the grid
    double written = 0;      // largest weighted error of r.dat's taps on the grid
};
// The margins of the verdict: a note beyond 1 %, status 1 beyond 10 %.
constexpr double note_margin = 1.01;
constexpr double fail_margin = 1.10;
template <typename Real>
void keep_target(const BasicProblem<Real>& pb, BasicTarget<Real>& target);
// The tap as its response file line reads back; false when the line is not
// a finite number (asterisks for a tap that does not fit).
template <typename Real>
bool written_tap(Real v, double& written);
// The weighted error on the grid of pb of the taps h[1..N]: its largest
// value, and its largest excess over the rounding floor of the precision
// (a few units of the last place of the desired value), which the verdict
// compares with the deviation. Both NaN when the response is not finite.
struct GridError {
    double largest = 0;
    double excess = 0;
};
template <typename Real>
GridError largest_error(const BasicRequest<Real>& rq, const BasicProblem<Real>& pb,
                     const BasicTarget<Real>& target, const Vec<double, 2 * max_slots>& h);
// Measures the taps as computed and as written against the target on the
// grid of pb, and gives the verdict.
template <typename Real>
TapCheck check_taps(const BasicRequest<Real>& rq, const BasicProblem<Real>& pb, const BasicTarget<Real>& target,
                    const BasicFullResponse<Real>& taps);
// The records of a verdict other than sound: what the taps reach, what was
// listed, and what to try.
template <typename Real>
void report_taps(Sink& out, const TapCheck& check, double deviation);
// Exit status of a verdict.
int verdict_status(Verdict v);

// The precision of a run: the program's own single precision, or --double.
enum class Mode { single_precision, double_precision };

// The whole program: dialogue on in/console, design, outputs. Returns the
// exit status of the normal ends: 0, or 1 when the taps do not realise the
// design; run-time stops do not return.
int run_designer(std::FILE* in, std::FILE* out, Mode mode = Mode::single_precision);

}  // namespace firdesign
