// The constant tables of the transform module.
#include <cmath>
#include <numbers>

#include "dsp/detail.h"

namespace tarvo::detail {

namespace {

Tables build() {
    Tables t{};
    const double pi = std::numbers::pi;
    // Blackman coefficients as exact ratios, not the rounded 0.42, 0.5, 0.08.
    const double a0 = 7938.0 / 18608.0;
    const double a1 = 9240.0 / 18608.0;
    const double a2 = 1430.0 / 18608.0;
    for (int j = 0; j < 512; ++j) {
        t.sine[j] = static_cast<int16_t>(std::lround(32767.0 * std::sin(2.0 * pi * j / 1024.0)));
        const double c1 = std::cos(2.0 * pi * j / 1023.0);
        const double c2 = std::cos(4.0 * pi * j / 1023.0);
        t.hamming[j] = static_cast<int16_t>(std::lround(32767.0 * (0.54 - 0.46 * c1)));
        t.blackman[j] = static_cast<int16_t>(std::lround(32767.0 * (a0 - a1 * c1 + a2 * c2)));
    }
    // Slightly less than 40 units per decade, so that 7 and 99 round down.
    t.logt[0] = t.logt[1] = 84;
    for (int m = 2; m < 256; ++m)
        t.logt[m] = static_cast<int16_t>(std::lround(39.98 * std::log10(256.0 / m)));
    return t;
}

}  // namespace

const Tables& tables() {
    static const Tables t = build();
    return t;
}

const int16_t* window(int16_t kind) {
    if (kind == 1) return tables().hamming;
    if (kind == 2) return tables().blackman;
    return nullptr;
}

}  // namespace tarvo::detail
