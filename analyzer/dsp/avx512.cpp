// AVX-512 kernels of rfft and pwrlog, bit for bit the same as the plain
// code. The transform is the one of vector_fft.h on 256-bit vectors, with two
// primitives that AVX-512 makes shorter: the lane reversal is one word
// permute, and the rounding constant of r15 rides in the multiply-add
// (vpdpwssd). pwrlog gains most: a 256-entry byte-table lookup in two
// permutes and a blend, and a leading-zero count for the shift.
//
// The functions carry their target themselves (no compiler flag for the
// file), so nothing here can leak into the code for other processors.
#include <immintrin.h>

#include <cstddef>
#include <cstring>

#include "dsp/detail.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512cd,avx512vbmi,avx512vnni"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl,avx512cd,avx512vbmi,avx512vnni")
// g++ 12's AVX-512 intrinsics pass an undefined vector as the unused
// source of their masked builtins, which -Wmaybe-uninitialized reports
// once they are inlined here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace tarvo::detail {
namespace {

using v16 = __m256i;  // 16 signed 16-bit lanes, or 8 32-bit lanes

// The primitives of vector_fft.h.
[[gnu::always_inline]] inline v16 load(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const v16*>(p)); }
[[gnu::always_inline]] inline void store(int16_t* p, v16 v) { _mm256_storeu_si256(reinterpret_cast<v16*>(p), v); }
[[gnu::always_inline]] inline v16 hadd(v16 a, v16 b) { return _mm256_srai_epi16(_mm256_add_epi16(a, b), 1); }
[[gnu::always_inline]] inline v16 hsub(v16 a, v16 b) { return _mm256_srai_epi16(_mm256_sub_epi16(a, b), 1); }
[[gnu::always_inline]] inline v16 reverse(v16 v) {
    return _mm256_permutexvar_epi16(_mm256_setr_epi16(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0), v);
}
[[gnu::always_inline]] inline v16 reversez(v16 v) {
    return _mm256_maskz_permutexvar_epi16(0x7FFF, _mm256_setr_epi16(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0), v);
}
// 2^14 + the madd of the 16-bit pairs, in one instruction.
[[gnu::always_inline]] inline v16 dot(v16 a, v16 w) { return _mm256_dpwssd_epi32(_mm256_set1_epi32(16384), a, w); }
// The paired stages' second butterflies go through cmul2(), on highs().
constexpr bool kHighs = true;
[[gnu::always_inline]] inline v16 dot2(v16 a, v16 w) { return _mm256_dpwssd_epi32(_mm256_set1_epi32(32768), a, w); }
// The high 16 bits of the 32-bit lanes of lo, then of hi, in each 128-bit
// half (the order of packs), in one two-source word permute.
[[gnu::always_inline]] inline v16 highs(v16 lo, v16 hi) {
    return _mm256_permutex2var_epi16(lo, _mm256_setr_epi16(1, 3, 5, 7, 17, 19, 21, 23, 9, 11, 13, 15, 25, 27, 29, 31), hi);
}

}  // namespace

#include "dsp/vector_fft.h"

namespace {

using v32 = __m512i;  // 32 signed 16-bit lanes, 16 32-bit lanes or 64 bytes

// The rising part of the height, 112 - logt[m] (28..112), as four vectors
// of 64 bytes: quarter j holds m = 64 j .. 64 j + 63. pick0 and pick1
// gather the (re, im) pairs of bins 0..15 and 16..31 of a group from its
// two vectors re and up (see group): lane 2 j takes re lane j, lane
// 2 j + 1 up lane (32 - j) mod 32, which is index 32 + that of the pair.
// low and high pack the bytes m and s of 16 + 16 sums (byte 0 of each
// 32-bit lane of the pair of vectors) into the 16-bit lanes of one vector,
// m in the low byte from low, s in the high byte from high; the other byte
// of each comes from byte 1 of lane 0, always 0.
struct LogTable {
    v32 quarter[4];
    v32 pick0, pick1;
    v32 low, high;
};

[[gnu::noinline]] LogTable maketable() {
    LogTable r{};
    alignas(64) int8_t b[64];
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 64; ++i) b[i] = static_cast<int8_t>(112 - tables().logt[64 * j + i]);
        r.quarter[j] = _mm512_load_si512(b);
    }
    alignas(64) int16_t i0[32], i1[32];
    for (int j = 0; j < 16; ++j) {
        i0[2 * j] = static_cast<int16_t>(j);
        i0[2 * j + 1] = static_cast<int16_t>(32 + ((32 - j) & 31));
        i1[2 * j] = static_cast<int16_t>(16 + j);
        i1[2 * j + 1] = static_cast<int16_t>(48 - j);
    }
    r.pick0 = _mm512_load_si512(i0);
    r.pick1 = _mm512_load_si512(i1);
    alignas(64) int8_t lo[64], hi[64];
    for (int j = 0; j < 32; ++j) {
        lo[2 * j] = hi[2 * j + 1] = static_cast<int8_t>(4 * j);  // lane j of the pair: byte 4 j of 128
        lo[2 * j + 1] = hi[2 * j] = 1;
    }
    r.low = _mm512_load_si512(lo);
    r.high = _mm512_load_si512(hi);
    return r;
}

[[gnu::always_inline]] inline const LogTable& logtable() {
    static const LogTable t = maketable();
    return t;
}

// 112 + 12 s - logt[m] for the 16-bit lanes ms = m + 256 s: the low bytes
// m looked up by two two-table permutes on their low seven bits, bit 7
// choosing between them, each permute leaving the high bytes s as they
// are (bit 7 clear); one multiply-add of the bytes then gives
// 1 (112 - logt[m]) + 12 s.
[[gnu::always_inline]] inline v32 heights(v32 ms, const LogTable& t) {
    const __mmask64 even = 0x5555555555555555u;
    const v32 lo = _mm512_mask2_permutex2var_epi8(t.quarter[0], ms, even, t.quarter[1]);
    const v32 hi = _mm512_mask2_permutex2var_epi8(t.quarter[2], ms, even, t.quarter[3]);
    const v32 r = _mm512_mask_blend_epi8(_mm512_movepi8_mask(ms), lo, hi);
    return _mm512_maddubs_epi16(r, _mm512_set1_epi16(12 << 8 | 1));
}

// The shift s of height() for 16 unsigned 32-bit sums: the smallest of
// 0, 4, .., 24 that brings q below 256, from the bit length 32 - lzcnt(q):
// s = 4 ceil(max(bitlength - 8, 0) / 4) = max(27 - lzcnt, 3) rounded down
// to a multiple of 4.
[[gnu::always_inline]] inline v32 shift(v32 q) {
    const v32 t = _mm512_sub_epi32(_mm512_set1_epi32(27), _mm512_lzcnt_epi32(q));
    return _mm512_and_si512(_mm512_max_epi32(t, _mm512_set1_epi32(3)), _mm512_set1_epi32(~3));
}

}  // namespace

void rfft512(Dsp& d, int16_t* block) { rfftvec(d, block); }
void cep512(Dsp& d, int16_t* block) { cepvec(d, block); }

namespace {

// The sums of one pwrlog: block, the copy x, and the history slots.
struct PowerRun {
    int16_t* block;
    int16_t* x;
    int n;
    Slots h;
    bool avg;
};

// 32 entries of block from p as two loads of 32 bytes: the transform's
// last pass has just stored them 32 bytes at a time, and a load that
// matches one store takes its data from the store at once, where one of
// 64 bytes over two stores (or one off by an entry) waits until both have
// reached the cache.
[[gnu::always_inline]] inline v32 load2(const int16_t* p) {
    return _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16)), 1);
}

// Bins k0 .. k0 + 31, read straight from block and copied to x (the plain
// code's copy). re holds the real parts of the 32 bins in order; up the
// entries X[n - k0 - 32 .. n - k0 - 1], whose lane j is the imaginary part
// of bin k0 + 32 - j, but for lane 0 (bin k0 + 32, the next group's), which
// takes X[n - k0], bin k0's, from lane 0 of the previous group's up, held
// in prev (zero before bin 0: bin 0 has no imaginary part). The copy of
// up to x covers X[n/2] too. The group's heights overwrite only real
// parts it has read.
[[gnu::always_inline]] inline void group(const PowerRun& r, int k0, v32& prev, const LogTable& lt) {
    int16_t* const block = r.block;
    const int n = r.n;
    const v32 re = load2(block + k0);
    const v32 ua = load2(block + n - k0 - 32);
    _mm512_storeu_si512(r.x + k0, re);
    _mm512_storeu_si512(r.x + n - k0 - 32, ua);
    const v32 up = _mm512_mask_mov_epi16(ua, 1, prev);
    prev = ua;

    // Squares summed exactly by madd; both -32768 wraps to 2^31, right
    // as unsigned.
    v32 q[2];
    q[0] = _mm512_permutex2var_epi16(re, lt.pick0, up);
    q[1] = _mm512_permutex2var_epi16(re, lt.pick1, up);
    v32 s[2], m[2];
#pragma GCC unroll 2
    for (int j = 0; j < 2; ++j) {
        q[j] = _mm512_madd_epi16(q[j], q[j]);
        _mm512_storeu_si512(r.h.p + k0 + 16 * j, q[j]);
        if (r.avg)
            q[j] = _mm512_add_epi32(_mm512_add_epi32(q[j], _mm512_loadu_si512(r.h.o1 + k0 + 16 * j)),
                                    _mm512_loadu_si512(r.h.o2 + k0 + 16 * j));
        s[j] = shift(q[j]);
        m[j] = _mm512_srlv_epi32(q[j], s[j]);  // 0..255
    }
    // m + 256 s for the 32 bins in order, two byte permutes in place of
    // four narrowings and two inserts.
    const v32 ms = _mm512_or_si512(_mm512_permutex2var_epi8(m[0], lt.low, m[1]),
                                   _mm512_permutex2var_epi8(s[0], lt.high, s[1]));
    _mm512_storeu_si512(block + k0, heights(ms, lt));
}

}  // namespace

// 32 bins at a time from bin 0.
void pwr512(Dsp& d, int16_t* block) {
    const int hn = d.n / 2;
    const PowerRun r{block, d.x, d.n, nextslot(d), d.avg == 1};
    const LogTable lt = logtable();  // a copy: the stores cannot reach it, so it stays in registers
    v32 prev = _mm512_setzero_si512();
    for (int k0 = 0; k0 < hn; k0 += 32) group(r, k0, prev, lt);
}

}  // namespace tarvo::detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
