// Single-precision path for real-data files: window over the data length,
// split-radix real FFT, log power relative to the strongest bin.
//
// Arithmetic follows the analyzer's floating-point rule: an expression is
// evaluated in double and rounded to float where it is stored.
#include <cmath>

#include "dsp/realfft.h"

namespace tarvo {

void fltwin(FltWin& c, int16_t setting, int16_t len, float* value) {
    if (setting != c.setting || len != c.len) {
        c.setting = setting;
        c.len = len;
        if (setting == 2 || setting == 3) {
            const float pi = 3.1415927f;
            const float twopi = pi * 2.0f, fourpi = pi * 4.0f;
            const float a0 = 0.42659071f, a1 = 0.49656063f, a2 = 0.07684867f;
            const int m = len / 2 + 1;
            for (int i = 1; i <= m; ++i) {
                if (len == 1) {  // (i - 1) / (len - 1) would be 0 / 0
                    c.w[i] = 1.0f;
                    continue;
                }
                const double c1 = std::cos((i - 1) * double(twopi) / (len - 1));
                if (setting == 2) {
                    c.w[i] = static_cast<float>(0.54f - 0.46f * c1);
                } else {
                    const double c2 = std::cos((i - 1) * double(fourpi) / (len - 1));
                    c.w[i] = static_cast<float>(a0 - a1 * c1 + a2 * c2);
                }
            }
        }
    }
    if (setting != 2 && setting != 3) return;

    // value is 0-based, the window 1-based: value[i - 1] is data value i.
    for (int i = 1; i <= len / 2; ++i) value[i - 1] *= c.w[i];
    for (int i = len / 2 + 1; i <= len; ++i) value[i - 1] *= c.w[len - i + 1];
}

// In-place split-radix real FFT over x[0..n-1]: digit reversal, length-two
// butterflies, then L-shaped butterflies for spans 4 .. n. Result: x[0..n/2]
// real parts of bins 0..n/2, x[n-k] imaginary part of bin k.
void fltfft(float* x, int16_t n, int16_t log2n) {
    for (int i = 0, j = 0; i < n - 1; ++i) {
        if (i < j) {
            const float t = x[j];
            x[j] = x[i];
            x[i] = t;
        }
        int k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }

    for (int is = 0, id = 4; is < n - 1; is = 2 * id - 2, id *= 4) {
        for (int i0 = is; i0 < n - 1; i0 += id) {
            const float r = x[i0];
            x[i0] = r + x[i0 + 1];
            x[i0 + 1] = r - x[i0 + 1];
        }
    }

    const double sqrt2 = static_cast<float>(std::sqrt(2.0));
    int sp = 2;
    for (int k = 2; k <= log2n; ++k) {
        sp *= 2;
        const int qs = sp / 4, es = sp / 8;
        const float e = 6.2831853f / sp;

        // Butterflies at offsets 0 and es, whose twiddles need no products.
        for (int is = 0, id = 2 * sp; is < n; is = 2 * id - sp, id *= 4) {
            for (int i1 = is; i1 < n; i1 += id) {
                int i2 = i1 + qs, i3 = i2 + qs, i4 = i3 + qs;
                float t1 = x[i4] + x[i3];
                x[i4] = x[i4] - x[i3];
                x[i3] = x[i1] - t1;
                x[i1] = x[i1] + t1;
                if (qs == 1) continue;
                const int i0 = i1 + es;
                i2 += es;
                i3 += es;
                i4 += es;
                t1 = static_cast<float>((double(x[i3]) + x[i4]) / sqrt2);
                const float t2 = static_cast<float>((double(x[i3]) - x[i4]) / sqrt2);
                x[i4] = x[i2] - t1;
                x[i3] = -x[i2] - t1;
                x[i2] = x[i0] - t2;
                x[i0] = x[i0] + t2;
            }
        }

        // General butterflies, twiddles at angle a = (j - 1) e and 3a.
        for (int j = 2; j <= es; ++j) {
            const float a = (j - 1) * e;
            const float a3 = 3 * a;
            const double cc1 = static_cast<float>(std::cos(double(a)));
            const double ss1 = static_cast<float>(std::sin(double(a)));
            const double cc3 = static_cast<float>(std::cos(double(a3)));
            const double ss3 = static_cast<float>(std::sin(double(a3)));
            for (int is = 0, id = 2 * sp; is < n; is = 2 * id - sp, id *= 4) {
                for (int i = is; i < n; i += id) {
                    const int i1 = i + j - 1, i2 = i1 + qs, i3 = i2 + qs, i4 = i3 + qs;
                    const int i5 = i + qs - j + 1, i6 = i5 + qs, i7 = i6 + qs, i8 = i7 + qs;
                    const float t1 = static_cast<float>(x[i3] * cc1 + x[i7] * ss1);
                    float t2 = static_cast<float>(x[i7] * cc1 - x[i3] * ss1);
                    float t3 = static_cast<float>(x[i4] * cc3 + x[i8] * ss3);
                    const float t4 = static_cast<float>(x[i8] * cc3 - x[i4] * ss3);
                    const float t5 = t1 + t3;
                    const float t6 = t2 + t4;
                    t3 = t1 - t3;
                    t2 = t2 - t4;
                    x[i8] = x[i6] + t6;
                    x[i3] = t6 - x[i6];
                    x[i4] = x[i2] - t3;
                    x[i7] = -x[i2] - t3;
                    x[i6] = x[i1] - t5;
                    x[i1] = x[i1] + t5;
                    x[i2] = x[i5] + t2;
                    x[i5] = x[i5] - t2;
                }
            }
        }
    }
}

void fltdb(int16_t n, float* value, int16_t* block) {
    const int hn = n / 2;
    const double v0 = value[0], vh = value[hn];
    value[0] = static_cast<float>(v0 * v0);
    value[hn] = static_cast<float>(vh * vh);  // Nyquist bin, not shown
    for (int k = 1; k < hn; ++k) {
        const double re = value[k], im = value[n - k];
        value[k] = static_cast<float>(im * im + re * re);
    }

    // Powers below 1e-20 count as -200 dB.
    const float floor = 1.0E-20f;
    for (int k = 0; k < hn; ++k)
        value[k] = value[k] >= floor ? static_cast<float>(std::log10(double(value[k]))) : -20.0f;

    float top = -10000.0f;
    for (int k = 0; k < hn; ++k)
        if (value[k] > top) top = value[k];

    // 40 units per decade of power, the strongest bin at 310. The test is
    // written so that a bin whose distance is not a number also gets 0.
    for (int k = 0; k < hn; ++k) {
        const double d = std::nearbyint((double(top) - value[k]) * 40.0);
        block[k] = d <= 310.0 ? static_cast<int16_t>(310 - static_cast<int32_t>(d)) : 0;
    }
}

}  // namespace tarvo
