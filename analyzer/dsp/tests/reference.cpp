/*
 * Sets up the signal-processing tests and supplies the answers they compare against. A test picks
 * a path from paths(), gets a configured Dsp from module(), and can hold a transform's output
 * against halfdft(), a direct double-precision sum that shares no code with the transforms under
 * test. Random blocks depend only on the caller's generator, so a fixed seed repeats them.
 */
#include "reference.h"

#include <cmath>
#include <numbers>

namespace tarvo::test {

std::vector<int16_t> paths() {
    std::vector<int16_t> p{kPathScalar};
    if (canrun(kPathAvx2)) p.push_back(kPathAvx2);
    if (canrun(kPathAvx512)) p.push_back(kPathAvx512);
    return p;
}

// The names become suffixes of parameterized tests, so they must be distinct and purely
// alphanumeric.
std::string pathname(int16_t path) {
    switch (path) {
    case kPathScalar: return "scalar";
    case kPathAvx2: return "avx2";
    case kPathAvx512: return "avx512";
    default: return "auto";
    }
}

std::unique_ptr<Dsp> module(int16_t path, Length len, int16_t kind) {
    auto d = std::make_unique<Dsp>();
    d->path = path;
    fftsiz(*d, len.n, len.log2n);
    fftwin(*d, kind);
    fftavg(*d, 2);
    return d;
}

std::vector<double> halfdft(const std::vector<double>& x, double scale) {
    const int n = static_cast<int>(x.size());
    std::vector<double> c(n), s(n), out(n);
    for (int j = 0; j < n; ++j) {
        c[j] = std::cos(2.0 * std::numbers::pi * j / n);
        s[j] = std::sin(2.0 * std::numbers::pi * j / n);
    }
    for (int k = 0; k <= n / 2; ++k) {
        double re = 0, im = 0;
        for (int m = 0; m < n; ++m) {
            // Reducing k m mod n keeps the angle within one turn of the tables: n = 64, k = 3, m =
            // 30 reads entry 90 - 64 = 26.
            const int j = static_cast<int>((static_cast<long>(k) * m) % n);
            re += x[m] * c[j];
            im -= x[m] * s[j];
        }
        out[k] = re * scale;
        // Bins 0 and n/2 have no imaginary part for real input, and no slot for one: out[n - k]
        // would overwrite their real parts or run past the end.
        if (k > 0 && k < n / 2) out[n - k] = im * scale;
    }
    return out;
}

std::vector<int16_t> randblock(std::mt19937& gen, int n, int lo, int hi) {
    std::uniform_int_distribution<int> dist(lo, hi);
    std::vector<int16_t> v(n);
    for (auto& e : v) e = static_cast<int16_t>(dist(gen));
    return v;
}

std::vector<int16_t> padded(const std::vector<int16_t>& v) {
    std::vector<int16_t> b(1024);
    for (int i = 0; i < 1024; ++i) b[i] = static_cast<int16_t>(-7000 + 13 * i);
    for (size_t i = 0; i < v.size(); ++i) b[i] = v[i];
    return b;
}

}  // namespace tarvo::test
