// Private to the transform module: the fixed-point arithmetic, the
// constant tables and the per-path kernels behind rfft and pwrlog.
#pragma once

#include <cstdint>

#include "dsp/fft.h"

namespace tarvo::detail {

// Halving of a butterfly output: the sum or difference is wrapped to 16 bits
// first (two's complement), then shifted right arithmetically, so the result
// is floor(v/2) of the wrapped value and always lies in -16384..16383.
inline int16_t h(int32_t v) {
    return static_cast<int16_t>(static_cast<int16_t>(v) >> 1);
}

// Rounding of a Q15 product: p is a product of two 16-bit values, or the
// exact sum of two such products, with the coefficient in units of 1/32768.
// (p + 2^14) >> 15 rounds p / 2^15 to nearest with ties upward; the low
// 16 bits of that are kept.
inline int16_t r15(int32_t p) {
    return static_cast<int16_t>((p + 16384) >> 15);
}

// Constant tables, built once on first use. Angles are in units of
// 2*pi/1024; all coefficients are Q15 (32767 is just below 1.0).
struct Tables {
    int16_t sine[512];      // round(32767 sin(2 pi j / 1024)); cos j = sine[j + 256]
    int16_t hamming[512];   // first half of a 1024-point Hamming window (denominator 1023)
    int16_t blackman[512];  // the same for the exact Blackman window
    int16_t logt[256];      // round(39.98 log10(256 / m)), entries 0 and 1 as entry 2
};
const Tables& tables();

// Window of the kind, or nullptr for none (kind 0, or any kind but 1 and 2).
const int16_t* window(int16_t kind);

// Height of a summed power: E - logt[m] with m = q >> s below 256 for the
// smallest s in 0, 4, .., 24, and E = 112 + 12 s.
inline int16_t height(uint32_t q, const int16_t* logt) {
    int s = 0;
    while (s < 24 && (q >> s) >= 256) s += 4;
    return static_cast<int16_t>(112 + 12 * s - logt[q >> s]);
}

// The history slots of one pwrlog: the current slot advanced to the next
// one, p that slot (written this frame), o1 and o2 the other two.
struct Slots {
    uint32_t* p;
    const uint32_t* o1;
    const uint32_t* o2;
};
inline Slots nextslot(Dsp& d) {
    d.slot = static_cast<int16_t>(d.slot == 2 ? 0 : d.slot + 1);
    return {d.hist[d.slot], d.hist[d.slot == 2 ? 0 : d.slot + 1], d.hist[d.slot == 0 ? 2 : d.slot - 1]};
}

// The path that rfft and pwrlog take for this state: kPathScalar, kPathAvx2
// or kPathAvx512.
int16_t pathof(const Dsp& d);

// Plain code, the reference for the others.
void rfftsc(Dsp& d, int16_t* block);
void pwrsc(Dsp& d, int16_t* block);
// The cepstrum's second transform, window none: block[0..n/2-1] times 20,
// block[n/2..] zeroed, then rfft of it.
void cepsc(Dsp& d, int16_t* block);
// AVX2 code; only called when the processor has AVX2 and n is one of the
// five lengths with rev built for it.
void rfftav(Dsp& d, int16_t* block);
// The same as cepsc.
void cepav(Dsp& d, int16_t* block);
void pwrav(Dsp& d, int16_t* block);
// AVX-512 code, under the same conditions with AVX-512 BW, VL, CD, VBMI
// and VNNI.
void rfft512(Dsp& d, int16_t* block);
void cep512(Dsp& d, int16_t* block);
void pwr512(Dsp& d, int16_t* block);

}  // namespace tarvo::detail
