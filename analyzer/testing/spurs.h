// For the tests of live input and its benchmark: a capture device's tone,
// the converter's output collected, and the columns of a 1024-point
// spectrum of a block in double precision, through the analyzer's Blackman
// window, with the highest of them away from the peak.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tarvo::tst {

// The device's side: a tone of hz at rate, half of full scale (the tone
// feed's default), in the callback's chunks.
struct Tone {
    double rate, hz;
    int64_t n = 0;
    void next(int16_t* s, int len) {
        constexpr double pi = 3.141592653589793;
        for (int i = 0; i < len; ++i, ++n) {
            const double t = static_cast<double>(n) / rate;
            s[i] = static_cast<int16_t>(std::lround(0.5 * 32767 * std::sin(2 * pi * hz * t)));
        }
    }
};

// A converter's output appended to the std::vector<int16_t> at ctx.
inline void collect(void* ctx, const int16_t* s, int n) {
    auto& v = *static_cast<std::vector<int16_t>*>(ctx);
    v.insert(v.end(), s, s + n);
}

struct Spurs {
    int peak = 0;        // the highest column
    double worst = 0.0;  // dB relative to it of the highest column farther than 20 from it
    int at = 0;          // that column
};

// The block x of 1024 samples.
inline Spurs spurs(const int16_t* x) {
    constexpr int points = 1024;
    constexpr double pi = 3.141592653589793;
    // The window with its exact-ratio coefficients, as the analyzer's.
    static std::vector<double> w, c, s;
    if (w.empty()) {
        for (int j = 0; j < points; ++j) {
            const double a = 2 * pi * j / (points - 1);
            w.push_back((7938 - 9240 * std::cos(a) + 1430 * std::cos(2 * a)) / 18608);
            c.push_back(std::cos(2 * pi * j / points));
            s.push_back(std::sin(2 * pi * j / points));
        }
    }
    std::vector<double> p(points / 2);
    for (int k = 0; k < points / 2; ++k) {
        double re = 0, im = 0;
        for (int j = 0; j < points; ++j) {
            const int a = (k * j) % points;
            re += x[j] * w[j] * c[a];
            im -= x[j] * w[j] * s[a];
        }
        p[k] = re * re + im * im;
    }
    Spurs r;
    r.peak = static_cast<int>(std::max_element(p.begin(), p.end()) - p.begin());
    r.worst = -400.0;
    for (int k = 0; k < points / 2; ++k)
        if (std::abs(k - r.peak) > 20 && 10 * std::log10(p[k] / p[r.peak] + 1e-40) > r.worst) {
            r.worst = 10 * std::log10(p[k] / p[r.peak] + 1e-40);
            r.at = k;
        }
    return r;
}

}  // namespace tarvo::tst
