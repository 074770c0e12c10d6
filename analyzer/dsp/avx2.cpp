// AVX2 kernels of rfft and pwrlog, bit for bit the same as the plain code.
// The transform itself is in vecfft.h, on the primitives defined here.
//
// The functions carry the avx2 target themselves (no compiler flag for the
// file), so nothing here can leak into the code for other processors.
#include <immintrin.h>

#include <cstddef>
#include <cstring>

#include "dsp/detail.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace tarvo::detail {
namespace {

using v16 = __m256i;  // 16 signed 16-bit lanes, or 8 32-bit lanes

[[gnu::always_inline]] inline v16 load(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const v16*>(p)); }
[[gnu::always_inline]] inline void store(int16_t* p, v16 v) { _mm256_storeu_si256(reinterpret_cast<v16*>(p), v); }
[[gnu::always_inline]] inline v16 load32(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const v16*>(p)); }
[[gnu::always_inline]] inline void store32(uint32_t* p, v16 v) { _mm256_storeu_si256(reinterpret_cast<v16*>(p), v); }

// h() lane by lane: 16-bit wrapping add or subtract, arithmetic shift by one.
[[gnu::always_inline]] inline v16 hadd(v16 a, v16 b) { return _mm256_srai_epi16(_mm256_add_epi16(a, b), 1); }
[[gnu::always_inline]] inline v16 hsub(v16 a, v16 b) { return _mm256_srai_epi16(_mm256_sub_epi16(a, b), 1); }

// The 16 lanes in reverse order.
[[gnu::always_inline]] inline v16 reverse(v16 v) {
    const v16 m = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1,
                                   14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, m), 0x4E);
}
// The same with lane 15 (lane 0 of v) zero.
[[gnu::always_inline]] inline v16 reversez(v16 v) {
    const v16 m = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, -128, -128,
                                   14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, m), 0x4E);
}

// madd of the 16-bit pairs, plus 2^14 in every 32-bit sum.
[[gnu::always_inline]] inline v16 dot(v16 a, v16 w) {
    return _mm256_add_epi32(_mm256_madd_epi16(a, w), _mm256_set1_epi32(16384));
}
// The same plus 2^15, for pairs of doubled parts.
[[gnu::always_inline]] inline v16 dot2(v16 a, v16 w) {
    return _mm256_add_epi32(_mm256_madd_epi16(a, w), _mm256_set1_epi32(32768));
}
// The high 16 bits of the 32-bit lanes of lo, then of hi, in each 128-bit
// half (packs order); the shift leaves nothing for the pack to saturate.
[[gnu::always_inline]] inline v16 highs(v16 lo, v16 hi) {
    return _mm256_packs_epi32(_mm256_srai_epi32(lo, 16), _mm256_srai_epi32(hi, 16));
}
// Here highs() is a shift and pack as in cmul(), and cmul2() would only
// keep more values live in the 16 registers (6 % slower at 1024 points):
// the paired stages keep to cmul().
constexpr bool kHighs = false;

}  // namespace

#include "dsp/vector_fft.h"

namespace {

// The log table as 16 vectors of 16 bytes (entries fit in 7 bits), row h
// holding entries 16 h .. 16 h + 15 in both 128-bit halves.
struct LogRows {
    v16 row[16];
};

[[gnu::noinline]] LogRows makerows() {
    LogRows r{};
    alignas(32) int8_t b[32];
    for (int h = 0; h < 16; ++h) {
        for (int j = 0; j < 32; ++j) b[j] = static_cast<int8_t>(tables().logt[16 * h + j % 16]);
        r.row[h] = _mm256_load_si256(reinterpret_cast<const v16*>(b));
    }
    return r;
}

[[gnu::always_inline]] inline const LogRows& logrows() {
    static const LogRows lr = makerows();
    return lr;
}

// Rows h .. h + len - 1 of the log table for 32 byte lanes: a 16-entry
// shuffle per row on the low nibble lo, the row picked by the high nibble
// of m one bit at a time (blendv tests bit 7 of each byte, so the bit is
// shifted up to it). Depth first, to keep few values live.
template <int len>
[[gnu::always_inline]] inline v16 pick(v16 m, v16 lo, const v16* row) {
    if constexpr (len == 1) {
        return _mm256_shuffle_epi8(_mm256_load_si256(row), lo);
    } else {
        constexpr int bit = len == 16 ? 7 : len == 8 ? 6 : len == 4 ? 5 : 4;
        const v16 a = pick<len / 2>(m, lo, row), b = pick<len / 2>(m, lo, row + len / 2);
        return _mm256_blendv_epi8(a, b, _mm256_slli_epi16(m, 7 - bit));
    }
}

// logt[m] for 32 byte lanes m.
[[gnu::always_inline]] inline v16 lookup(v16 m, const LogRows& t) {
    return pick<16>(m, _mm256_and_si256(m, _mm256_set1_epi8(0x0F)), t.row);
}

// The shift s of height() for 8 unsigned 32-bit sums: the smallest of
// 0, 4, .., 24 that brings q below 256. With y = q >> 8 (below 2^24, so
// exact as a float), s = 4 ceil(bitlength(y) / 4), the bit length read from
// the float's exponent e: bitlength(y) = e - 126 for y >= 1 (e >= 127), so
// s = (e - 123) rounded down to a multiple of 4; y = 0 has e = 0, which
// gives a negative value there, raised to 0.
[[gnu::always_inline]] inline v16 shift(v16 q) {
    const v16 y = _mm256_srli_epi32(q, 8);
    const v16 expo = _mm256_srli_epi32(_mm256_castps_si256(_mm256_cvtepi32_ps(y)), 23);
    const v16 s = _mm256_and_si256(_mm256_sub_epi32(expo, _mm256_set1_epi32(123)), _mm256_set1_epi32(~3));
    return _mm256_max_epi32(s, _mm256_setzero_si256());
}

// E = 112 + 12 s in 16-bit lanes.
[[gnu::always_inline]] inline v16 base(v16 s) {
    return _mm256_add_epi16(_mm256_set1_epi16(112), _mm256_add_epi16(_mm256_slli_epi16(s, 3), _mm256_slli_epi16(s, 2)));
}

// Powers of bins k .. k + 15 from the (re, im) vectors of those bins with
// their 64-bit quarters in the order 0, 2, 1, 3 (bins 0..3, 8..11 | 4..7,
// 12..15), in two vectors of 8 in bin order: unpacking pairs the low
// quarters of both halves, then the high ones. madd squares and adds each
// (re, im) pair exactly; the one case beyond 2^31 - 1 (both -32768) wraps
// to 2^31, right as unsigned.
[[gnu::always_inline]] inline void power16(v16 re, v16 im, v16& pa, v16& pb) {
    const v16 lo = _mm256_unpacklo_epi16(re, im), hi = _mm256_unpackhi_epi16(re, im);
    pa = _mm256_madd_epi16(lo, lo);  // bins 0..7
    pb = _mm256_madd_epi16(hi, hi);  // bins 8..15
}

// Quarters 0, 2, 1, 3 of v; of its lanes reversed (the in-half reversal's
// quarter swap and this order in one permute).
[[gnu::always_inline]] inline v16 spread(v16 v) { return _mm256_permute4x64_epi64(v, 0xD8); }
[[gnu::always_inline]] inline v16 spreadrev(v16 v) {
    const v16 m = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1,
                                   14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, m), 0x72);
}

// Real and imaginary parts of bins k .. k + 15 of the half-complex block
// (0 < k, k + 15 < n/2) in the quarter order of power16, each also copied to
// the same places of x.
[[gnu::always_inline]] inline void bins16(const int16_t* block, int16_t* x, int n, int k, v16& re, v16& im) {
    const v16 r = load(block + k);
    const v16 up = load(block + n - k - 15);  // imaginary parts of bins k + 15 .. k
    store(x + k, r);
    store(x + n - k - 15, up);
    re = spread(r);
    im = spreadrev(up);
}

// The same for bins 0 .. 15: bin 0 has no imaginary part, so lane 0 of im
// is 0 and lanes 1 .. 15 hold X[n - 1] .. X[n - 15] (one lane up from the
// reversed last 16 entries).
[[gnu::always_inline]] inline void bins0(const int16_t* block, int16_t* x, int n, v16& re, v16& im) {
    const v16 r = load(block);
    const v16 up = load(block + n - 16);
    store(x, r);
    store(x + n - 16, up);
    const v16 v = reverse(up);
    re = spread(r);
    im = spread(_mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 14));
}

}  // namespace

void rfftav(Dsp& d, int16_t* block) { rfftvec(d, block); }
void cepav(Dsp& d, int16_t* block) { cepvec(d, block); }

// Reads the transform straight from block, 32 bins at a time from bin 0,
// copying it to d.x as it goes (the plain code's copy); each group's
// heights overwrite only real parts already read.
void pwrav(Dsp& d, int16_t* block) {
    const int n = d.n, hn = n / 2;
    int16_t* x = d.x;
    const auto [p, o1, o2] = nextslot(d);
    const bool avg = d.avg == 1;
    const LogRows& rows = logrows();
    x[hn] = block[hn];  // the one entry no group reads

    for (int k0 = 0; k0 < hn; k0 += 32) {
        v16 re0, im0, re1, im1;
        if (k0 == 0)
            bins0(block, x, n, re0, im0);
        else
            bins16(block, x, n, k0, re0, im0);
        bins16(block, x, n, k0 + 16, re1, im1);
        v16 q[4];
        power16(re0, im0, q[0], q[1]);
        power16(re1, im1, q[2], q[3]);
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            store32(p + k0 + 8 * j, q[j]);
            if (avg) q[j] = _mm256_add_epi32(_mm256_add_epi32(q[j], load32(o1 + k0 + 8 * j)), load32(o2 + k0 + 8 * j));
        }
        v16 s[4], m[4];
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            s[j] = shift(q[j]);
            m[j] = _mm256_srlv_epi32(q[j], s[j]);  // 0..255
        }
        // Packing interleaves 128-bit halves: 16-bit lanes of ma and sa hold
        // bins 0..3, 8..11 | 4..7, 12..15, those of mb and sb the next 16 the
        // same way, and the bytes of m8 both in turn.
        const v16 ma = _mm256_packus_epi32(m[0], m[1]), mb = _mm256_packus_epi32(m[2], m[3]);
        const v16 t8 = lookup(_mm256_packus_epi16(ma, mb), rows);
        const v16 zero = _mm256_setzero_si256();
        const v16 sa = _mm256_packs_epi32(s[0], s[1]), sb = _mm256_packs_epi32(s[2], s[3]);
        const v16 ha = _mm256_sub_epi16(base(sa), _mm256_unpacklo_epi8(t8, zero));
        const v16 hb = _mm256_sub_epi16(base(sb), _mm256_unpackhi_epi8(t8, zero));
        store(block + k0, _mm256_permute4x64_epi64(ha, 0xD8));
        store(block + k0 + 16, _mm256_permute4x64_epi64(hb, 0xD8));
    }
}

}  // namespace tarvo::detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
