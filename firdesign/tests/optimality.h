// Independent check that a designed filter is the weighted Chebyshev
// optimum: the amplitude response of the taps from "r.dat", evaluated on a
// grid far denser than the designer's, must show at least r + 1 extrema of
// alternating sign whose magnitude is the largest weighted error, and that
// magnitude must be the listed deviation.
#pragma once

#include <string>
#include <vector>

namespace firtest {

struct Band {
    double lower, upper;   // cycles/sample
    double value;          // gain, or slope for a differentiator
    double weight;
};

struct Filter {
    int type;              // 1 multiple-band, 2 differentiator, 3 Hilbert transformer
    int length;            // taps
    std::vector<Band> bands;
};

struct Optimality {
    double largest_error = 0;   // max |weighted error| on the dense grid
    int alternations = 0;       // extrema of alternating sign reaching the deviation
    int needed = 0;             // r + 1
};

// The designer's extremals sit on its grid points, where the weighted error
// is the deviation; an extremum counts when it reaches the listed deviation
// within this relative tolerance (the listing has 9 decimals, the taps 7
// significant digits).
constexpr double equal_tolerance = 0.005;
// Between the designer's grid points (16 per term) a narrow ripple next to a
// band edge can rise above the deviation by a few per cent.
constexpr double overshoot_tolerance = 0.05;

// Amplitude response at f: sum h(n) cos(2 pi f (n - c)) for symmetric taps,
// sum h(n) sin(2 pi f (c - n)) for antisymmetric ones, c the middle tap.
double amplitude(const Filter& filter, const std::vector<double>& taps, double f);

// deviation: the listed deviation the extrema must reach.
Optimality check_optimality(const Filter& filter, const std::vector<double>& taps, double deviation);

// True when the check passes: enough alternations, and the largest error
// between the deviation and its overshoot limit.
bool is_optimal(const Optimality& o, double deviation);

// Taps of an "r.dat" text, one value a line.
std::vector<double> parse_taps(const std::string& text);

// The magnitude of the last " deviation = " line of a listing.
double listed_deviation(const std::string& listing);

}  // namespace firtest
