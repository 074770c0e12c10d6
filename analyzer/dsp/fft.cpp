// Length and window settings, and the plain fixed-point real FFT.
#include <cstring>

#include "dsp/detail.h"

namespace tarvo {

using detail::h;
using detail::r15;

void fftsiz(Dsp& d, int16_t n, int16_t log2n) {
    d.n = n;
    d.log2n = log2n;
    for (int i = n - 1; i >= 0; --i) {
        int v = i, r = 0;
        for (int b = 0; b < log2n; ++b) {
            r = (r << 1) | (v & 1);
            v >>= 1;
        }
        d.rev[i] = static_cast<uint16_t>(r);
    }
}

void fftwin(Dsp& d, int16_t kind) { d.kind = kind; }

void rfft(Dsp& d, int16_t* block) {
    const int16_t path = detail::pathof(d);
    if (path == kPathAvx512)
        detail::rfft512(d, block);
    else if (path == kPathAvx2)
        detail::rfftav(d, block);
    else
        detail::rfftsc(d, block);
}

namespace detail {

// Stages of sub-length n >= 8 over X: each run of n entries starting at a
// multiple of n holds two half-complex transforms of length n/2 (A, then B)
// and becomes the half-complex transform of length n, halved:
// bin i = (A_i + w^i B_i) / 2, bin n/2 - i = conj(A_i - w^i B_i) / 2,
// w = exp(-2 pi sqrt(-1) / n).
static void stages(int16_t* x, int len, const int16_t* sine) {
    for (int n = 8; n <= len; n *= 2) {
        const int hn = n / 2, qn = n / 4, d = 1024 / n;
        for (int g = 0; g < len; g += n) {
            const int16_t a = x[g], b = x[g + hn];
            x[g] = h(a + b);
            x[g + hn] = h(a - b);
            x[g + qn] = static_cast<int16_t>(x[g + qn] >> 1);
            x[g + hn + qn] = h(-x[g + hn + qn]);
            for (int i = 1; i < qn; ++i) {
                const int32_t c = sine[i * d + 256];  // i d < 256: cosine
                const int32_t s = sine[i * d];
                const int16_t ar = x[g + i], ai = x[g + hn - i];
                const int16_t br = x[g + hn + i], bi = x[g + n - i];
                const int16_t t1 = r15(c * br + s * bi);
                const int16_t t2 = r15(c * bi - s * br);
                x[g + i] = h(ar + t1);
                x[g + hn - i] = h(ar - t1);
                x[g + hn + i] = h(t2 - ai);
                x[g + n - i] = h(ai + t2);
            }
        }
    }
}

void rfftsc(Dsp& d, int16_t* block) {
    const int n = d.n;
    int16_t* in = d.in;
    int16_t* x = d.x;
    std::memcpy(in, block, sizeof(int16_t) * n);

    if (const int16_t* w = window(d.kind)) {
        const int step = 1024 / n;
        for (int i = 0; i < n / 2; ++i) {
            const int32_t c = w[i * step];
            in[i] = r15(in[i] * c);
            in[n - 1 - i] = r15(in[n - 1 - i] * c);
        }
    }

    for (int k = 0; k < n; k += 2) {
        const int16_t a = in[d.rev[k]], b = in[d.rev[k + 1]];
        x[k] = h(a + b);
        x[k + 1] = h(a - b);
    }
    for (int g = 0; g < n; g += 4) {
        const int16_t a = x[g], b = x[g + 2];
        x[g] = h(a + b);
        x[g + 2] = h(a - b);
        x[g + 1] = static_cast<int16_t>(x[g + 1] >> 1);
        x[g + 3] = h(-x[g + 3]);
    }
    stages(x, n, tables().sine);

    std::memcpy(block, x, sizeof(int16_t) * n);
}

}  // namespace detail
}  // namespace tarvo
