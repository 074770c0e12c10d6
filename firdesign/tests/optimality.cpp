/*
 * Judges a filter from its taps alone: the weighted error is sampled on a dense grid, sign changes
 * among the points that reach a given deviation are counted, and count and peak are compared with
 * what the optimum needs. Text becomes numbers through parse_taps and listed_deviation,
 * check_optimality samples amplitude band by band, and is_optimal gives the verdict. Pass the same
 * deviation to both of these, since the count already depends on it.
 */
#include "optimality.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace firtest {

namespace {

constexpr double pi = 3.14159265358979323846;

// Counts the free cosine terms: half the taps, plus the middle one when it is not forced to zero.
// Lengths 32 and 33 of type 1 give 16 and 17, length 31 of type 3 gives 15.
int term_count(const Filter& filter)
{
    bool antisymmetric = filter.type != 1;
    int r = filter.length / 2;
    if (filter.length % 2 == 1 && !antisymmetric) r += 1;
    return r;
}

}  // namespace

double amplitude(const Filter& filter, const std::vector<double>& taps, double f)
{
    const double c = (filter.length - 1) / 2.0;
    double sum = 0;
    for (int n = 0; n < filter.length; ++n) {
        if (filter.type == 1) sum += taps[n] * std::cos(2 * pi * f * (n - c));
        else sum += taps[n] * std::sin(2 * pi * f * (c - n));
    }
    return sum;
}

Optimality check_optimality(const Filter& filter, const std::vector<double>& taps, double deviation)
{
    if (static_cast<int>(taps.size()) != filter.length) throw std::runtime_error("tap count differs from the length");
    const int r = term_count(filter);
    const double design_step = 0.5 / (16.0 * r);
    const bool antisymmetric = filter.type != 1;
    // Where the response is forced to zero the designer leaves out f = 0
    // (antisymmetric taps) and the last step below f = 0.5 (type 1 with
    // even length, types 2 and 3 with odd length).
    const bool zero_at_half = antisymmetric == (filter.length % 2 == 1);

    std::vector<double> error;   // weighted error at the dense points, in frequency order
    for (size_t b = 0; b < filter.bands.size(); ++b) {
        const Band& band = filter.bands[b];
        double lower = band.lower;
        double upper = band.upper;
        if (b == 0 && antisymmetric && lower < design_step) lower = design_step;
        if (b + 1 == filter.bands.size() && zero_at_half && upper > 0.5 - design_step) upper = 0.5 - design_step;
        // Keeps the spacing at or below a 32nd of the design step. With r = 16 the step is
        // .001953, so a band from 0 to .1 gets 1639 intervals; a band without width still gets
        // one, which avoids dividing by zero.
        const int points = std::max(1, static_cast<int>(std::ceil((upper - lower) / (design_step / 32))));
        for (int i = 0; i <= points; ++i) {
            const double f = lower + (upper - lower) * i / points;
            double desired = band.value;
            double weight = band.weight;
            if (filter.type == 2) {
                desired = band.value * f;
                if (band.value >= 0.0001) weight = band.weight / f;
            }
            error.push_back(weight * (amplitude(filter, taps, f) - desired));
        }
    }

    Optimality result;
    result.needed = r + 1;
    for (double e : error) result.largest_error = std::max(result.largest_error, std::fabs(e));
    // A run of same-signed points that reach the deviation is one extremum.
    int last_sign = 0;
    for (double e : error) {
        // Skipped points leave last_sign alone, so two peaks of one sign with a dip between them
        // count once.
        if (std::fabs(e) < (1 - equal_tolerance) * deviation) continue;
        const int sign = e > 0 ? 1 : -1;
        if (sign != last_sign) result.alternations += 1;
        last_sign = sign;
    }
    return result;
}

bool is_optimal(const Optimality& o, double deviation)
{
    return o.alternations >= o.needed && o.largest_error >= (1 - equal_tolerance) * deviation &&
           o.largest_error <= (1 + overshoot_tolerance) * deviation;
}

std::vector<double> parse_taps(const std::string& text)
{
    std::vector<double> taps;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line == "\r") continue;
        taps.push_back(std::stod(line));
    }
    return taps;
}

double listed_deviation(const std::string& listing)
{
    const std::string key = " deviation = ";
    size_t at = listing.rfind(key);
    if (at == std::string::npos) throw std::runtime_error("no deviation line");
    return std::fabs(std::stod(listing.substr(at + key.size())));
}

}  // namespace firtest
