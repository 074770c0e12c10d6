// AVX2 kernels of rfft and pwrlog, bit for bit the same as the plain code.
// The transform itself is in vector_fft.h, on the primitives defined here.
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

// The height from a float of q: its exponent and the top seven bits of its
// mantissa, x, the bits after the leading one (zeros below when q has
// fewer than eight bits). Let b be the bit length of q. For q >= 16,
// height() takes m = q >> s of k + 1 = b - s bits, k = 4 + (b - 1) mod 4
// (4..7), so s + k = b - 1. The table loses 12 per octave: logt[m] =
// 12 (7 - k) + logt[128 + xm], xm being x with the low 7 - k bits cleared
// (the bits m has), for every m of 16..127 but 35, 70 and 111, which stand
// one above. So each row of eight, 128 + 8 c .. 128 + 8 c + 7, is A[c] =
// logt[128 + 8 c] down to A[c] - 1 from a point th[c] on, where octave 7
// has one th and octaves 5 and 6 another (later in rows 1 and 11, for
// those three); octave 4 has xm = 8 c and no step. With fine = xm & 7:
//   height = 28 + 12 (b - 2) + 12 - A[c] + [fine >= th[c]].
// The same holds for 2 <= q < 16 (fine 0; checked over all of them) and
// for q < 2 with b taken as 2.
//
// The kernel forms, per byte lane, Y = b - 2 (0 for q < 2) and the sum
// 8 (12 - A[c]) + 8 - th[c] + fine, whose bit 3 carries exactly when
// fine >= th[c], so that height = (96 Y + sum) >> 3 + 28. Bit 1 of Y picks
// the row of th (octaves 7 and 4 against 5 and 6), Y mod 4 the mask of
// fine, each by a shuffle of 16 bytes.
struct LogFine {
    v16 mask;  // by Y mod 4: 0x78 (c) and the bits of fine that m has
    v16 v[2];  // v[g][c] = 32 + 8 (12 - A[c]) + 8 - th[c] - 8 c, mod 256
};

[[gnu::noinline]] LogFine makefine() {
    const int16_t* lt = tables().logt;
    LogFine r{};
    alignas(32) int8_t b[3][32];
    for (int i = 0; i < 32; ++i) {
        // Y mod 4 is 0, 1, 2, 3 in octaves 5, 6, 7, 4.
        static constexpr int8_t fine[4] = {0x04, 0x06, 0x07, 0x00};
        b[0][i] = static_cast<int8_t>(0x78 | fine[i % 4]);
        const int c = i % 16, a = lt[128 + 8 * c];
        int th7 = 8, th6 = 8;
        for (int f = 7; f >= 1; --f)
            if (lt[128 + 8 * c + f] != a) th7 = f;
        for (int f = 6; f >= 2; f -= 2)
            if (lt[64 + 4 * c + f / 2] - 12 != a) th6 = f;
        b[1][i] = static_cast<int8_t>(32 + 8 * (lt[128] - a) + 8 - th6 - 8 * c);
        b[2][i] = static_cast<int8_t>(32 + 8 * (lt[128] - a) + 8 - th7 - 8 * c);
    }
    r.mask = _mm256_load_si256(reinterpret_cast<const v16*>(b[0]));
    r.v[0] = _mm256_load_si256(reinterpret_cast<const v16*>(b[1]));
    r.v[1] = _mm256_load_si256(reinterpret_cast<const v16*>(b[2]));
    return r;
}

[[gnu::always_inline]] inline const LogFine& logfine() {
    static const LogFine t = makefine();
    return t;
}

// The float's bits of q with exponent e = 126 + b and the top mantissa
// bits those of q, not rounded, shifted down by 16 to 128 e + x. q >> 8 and
// q & 0xFFFF convert exactly (below 2^24); the first, its exponent raised
// by 8, is floor(q / 256) 256, whose top eight bits are q's for q >= 2^16,
// where the other is smaller, and which is at most q itself for q < 2^16,
// where the other is q. Positive floats order like their bits, so the
// larger is the one wanted. q = 0 gives e = 8, read as b = 2 by Y below.
[[gnu::always_inline]] inline v16 floatbits(v16 q) {
    const v16 hi = _mm256_add_epi32(_mm256_castps_si256(_mm256_cvtepi32_ps(_mm256_srli_epi32(q, 8))),
                                    _mm256_set1_epi32(8 << 23));
    const v16 lo = _mm256_castps_si256(_mm256_cvtepi32_ps(_mm256_and_si256(q, _mm256_set1_epi32(0xFFFF))));
    return _mm256_srli_epi32(_mm256_max_epi32(hi, lo), 16);
}

// Heights of 32 sums from their words w = 128 e + x (wa, wb as packed from
// bins 0..7, 8..15 and 16..23, 24..31), in the lane order of wa and wb.
[[gnu::always_inline]] inline void heights(v16 wa, v16 wb, const LogFine& t, v16& ha, v16& hb) {
    // Y = e - 128 = b - 2 with unsigned saturation: 0 for q < 2 (e = 127 or
    // 8), at most 30, so bit 7 is clear for the shuffle below.
    const v16 y = _mm256_subs_epu8(_mm256_packus_epi16(_mm256_srli_epi16(wa, 7), _mm256_srli_epi16(wb, 7)),
                                   _mm256_set1_epi8(static_cast<char>(0x80)));
    const v16 low = _mm256_set1_epi16(0xFF);
    const v16 x = _mm256_packus_epi16(_mm256_and_si256(wa, low), _mm256_and_si256(wb, low));
    const v16 c = _mm256_and_si256(_mm256_srli_epi16(x, 3), _mm256_set1_epi8(15));
    const v16 xm = _mm256_and_si256(x, _mm256_shuffle_epi8(t.mask, y));  // 8 c + fine
    const v16 v = _mm256_blendv_epi8(_mm256_shuffle_epi8(t.v[0], c), _mm256_shuffle_epi8(t.v[1], c),
                                     _mm256_slli_epi16(y, 6));
    // 32 + 8 (12 - A[c]) + 8 - th + fine, 32..142, below Y + 2 in each
    // word: one multiply-add gives 96 Y + that sum + 192, 8 (28 + 12 Y) and
    // the step's carry.
    const v16 vx = _mm256_add_epi8(v, xm);
    const v16 k = _mm256_set1_epi16(96 << 8 | 1);
    const v16 y2 = _mm256_add_epi8(y, _mm256_set1_epi8(2));
    ha = _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(vx, y2), k), 3);
    hb = _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(vx, y2), k), 3);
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
    const LogFine& fine = logfine();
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
        // Packing interleaves 128-bit halves: 16-bit lanes of wa hold bins
        // 0..3, 8..11 | 4..7, 12..15, those of wb the next 16 the same way.
        const v16 wa = _mm256_packus_epi32(floatbits(q[0]), floatbits(q[1]));
        const v16 wb = _mm256_packus_epi32(floatbits(q[2]), floatbits(q[3]));
        v16 ha, hb;
        heights(wa, wb, fine, ha, hb);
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
