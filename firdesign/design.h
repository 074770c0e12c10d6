// The designer's records: the user's request, the shared problem of the
// exchange, and the run. One of each lives for the whole run. Indices count
// from 1, as the algorithm is written.
#pragma once

#include <cstdint>
#include <string>

#include "checked.h"
#include "records.h"

namespace firdesign {

constexpr int32_t max_length = 128;   // taps
constexpr int32_t max_bands = 10;
constexpr int32_t max_grid = 1045;    // grid points; 16 r + bands needs at most 1034
constexpr int32_t max_slots = 66;     // r ≤ 64 terms, r + 1 extremals, a sentinel
constexpr int32_t grid_density = 16;  // grid points per cosine term

struct DesignRequest {
    int32_t filter_length = 0;       // N taps, 3..128
    int32_t filter_type = 0;         // 1 multiple-band, 2 differentiator, 3 Hilbert transformer
    int32_t band_count = 0;          // 1..10
    Vec<float, 20> band_edge{};      // band b spans band_edge[2b-1] .. band_edge[2b], cycles/sample
    Vec<float, 10> band_value{};     // desired gain (types 1, 3) or slope (type 2)
    Vec<float, 10> band_weight{};    // error weight

    // Derived once the dialogue is over.
    bool antisymmetric = false;      // types 2 and 3: h(N+1-n) = -h(n)
    int32_t odd_length = 0;          // filter_length mod 2
    float grid_step = 0;             // 0.5 / (16 r), cycles/sample
};

struct DesignProblem {
    double two_pi = 0;
    Vec<double, max_slots> bary_weight{};   // barycentric weights of the abscissae
    double deviation = 0;                   // signed while computed, then its magnitude
    Vec<double, max_slots> abscissa{};      // cos(2 pi f) at the extremal frequencies
    Vec<double, max_slots> ordinate{};      // interpolant values at the abscissae
    Vec<float, max_grid> grid{};            // frequencies, cycles/sample, increasing
    Vec<float, max_grid> grid_desired{};    // desired value, reformulated
    Vec<float, max_grid> grid_weight{};     // error weight, reformulated
    Vec<float, max_slots> coef{};           // cosine-series coefficients
    Vec<int32_t, max_slots> ext_index{};    // grid indices of the extremals, increasing
    int32_t term_count = 0;                 // r
    int32_t grid_count = 0;
};

struct DesignRun {
    int32_t iteration_count = 0;
    Sink* listing_dest = nullptr;   // listing file, or the console for the second listing pass
};

// Dialogue and grid.
float desired_at(const DesignRequest& rq, float f, int32_t b);
float weight_at(const DesignRequest& rq, float f, int32_t b);
void report_input_error(DesignRun& run);
// Sets the derived fields of rq and term_count of pb.
void derive(DesignRequest& rq, DesignProblem& pb);
// Walks the bands into the grid of pb (or only counts them when pb is null)
// and returns the grid points the walk makes, or max_grid + 1 as soon as it
// would pass the end of the grid.
int32_t walk_grid(const DesignRequest& rq, DesignProblem* pb);
// Grid, its end drop, the reformulation and the starting extremals.
void build_grid(const DesignRequest& rq, DesignProblem& pb);
void reformulate(const DesignRequest& rq, DesignProblem& pb);
void starting_extremals(DesignProblem& pb);

// Checks made before the exchange; each returns the stop message, or "" when
// the design passes. edge_fault, once the edges are typed: every edge in
// 0..0.5, no band's edges decreasing, each band above the one before.
// zero_band_fault, once derived: a type 2 or 3 band that holds only f = 0.
// grid_fault, once the grid is built: fewer grid points than extremals.
std::string edge_fault(const DesignRequest& rq);
std::string zero_band_fault(const DesignRequest& rq);
std::string grid_fault(const DesignRequest& rq, const DesignProblem& pb);

// Exchange.
double bary_coef(const DesignProblem& pb, int32_t k, int32_t n, int32_t m);
double interp_at(const DesignProblem& pb, int32_t k, int32_t n);
float weighted_error(const DesignProblem& pb, int32_t l);
void report_no_convergence(DesignRun& run);
void exchange(DesignProblem& pb, DesignRun& run, Sink& console);

// Coefficient recovery.
void recover_coefficients(DesignProblem& pb);

// Impulse response and listings.
using HalfResponse = Vec<float, max_slots>;
using FullResponse = Vec<float, 2 * max_slots>;   // taps 1..N in tap order
void build_response(const DesignRequest& rq, const DesignProblem& pb, HalfResponse& h);
void full_response(const DesignRequest& rq, const DesignProblem& pb, const HalfResponse& h,
                   FullResponse& taps);
void write_listing(const DesignRequest& rq, const DesignProblem& pb, const HalfResponse& h,
                   DesignRun& run, Sink& response);

// What the written taps give. GridTarget holds the desired values and
// weights of the grid as the bands ask for them, kept before the
// reformulation changes them.
struct GridTarget {
    Vec<float, max_grid> desired{};
    Vec<float, max_grid> weight{};
};
struct TapCheck {
    bool realised = true;    // the taps give the design within its limit (verify.cpp)
    int32_t unfit_tap = 0;   // first tap whose response file line is not a finite number, or 0
    double largest = 0;      // largest weighted error of the written taps on the grid
};
void keep_target(const DesignProblem& pb, GridTarget& target);
// The tap as its response file line reads back; false when the line is not
// a finite number (asterisks for a tap that does not fit).
bool written_tap(float v, double& written);
// Measures the taps as written against the target on the grid of pb.
TapCheck check_taps(const DesignRequest& rq, const DesignProblem& pb, const GridTarget& target,
                    const FullResponse& taps);
// The records saying that the taps do not realise the design, and what to change.
void report_unrealised(Sink& out, const TapCheck& check, double deviation);

// The whole program: dialogue on in/console, design, outputs. Returns the
// exit status of the normal ends: 0, or 1 when the taps do not realise the
// design; run-time stops do not return.
int run_designer(std::FILE* in, std::FILE* out);

}  // namespace firdesign
