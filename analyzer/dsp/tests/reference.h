// Helpers shared by the signal-processing tests: the five lengths, the code
// paths this machine runs, a double-precision DFT and seeded random blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dsp/fft.h"

namespace tarvo::test {

struct Length {
    int16_t n;
    int16_t log2n;
};
inline constexpr Length kLengths[] = {{64, 6}, {128, 7}, {256, 8}, {512, 9}, {1024, 10}};

// kPathScalar, then every vector path this processor runs.
std::vector<int16_t> paths();
std::string pathname(int16_t path);

// A module set to the path, length and window kind (the history cleared,
// averaging off).
std::unique_ptr<Dsp> module(int16_t path, Length len, int16_t kind);

// Forward DFT of x (length n) in half-complex order, scaled by scale:
// out[k] = Re F_k for k <= n/2, out[n-k] = Im F_k, F_k = sum x[m] e^(-2 pi i k m / n).
std::vector<double> halfdft(const std::vector<double>& x, double scale);

// n samples drawn uniformly from lo..hi.
std::vector<int16_t> randblock(std::mt19937& gen, int n, int lo, int hi);

// A 1024-element block: the n values first, then a marker pattern.
std::vector<int16_t> padded(const std::vector<int16_t>& v);

}  // namespace tarvo::test
