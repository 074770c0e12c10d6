// The vector transform behind rfft, shared by the AVX2 and the AVX-512
// files; each includes it inside its own target region and namespace
// tarvo::detail, after defining its primitives on v16 (__m256i, 16 signed
// 16-bit lanes): load, store, hadd, hsub (h() lane by lane), reverse (the 16
// lanes in reverse order), reversez (the same with lane 15 zero), dot
// (madd of 16-bit pairs into 32-bit sums, plus 2^14, the rounding of r15),
// dot2 (the same plus 2^15), highs (the high halves of two vectors of 32-bit
// sums, in the lane order of packs) and kHighs (true where highs is one
// instruction, so that the paired stages take cmul2).
// Include <cstddef> and <cstring> before the target region.
//
// The transform runs in two phases. The first stages build sub-transforms
// of r = 32 points (r = 64 at n = 1024, r = 16 at n = 256): their inputs are
// rows of the windowed block seen as an r x (n/r) matrix (element e of
// sub-transform j is row rev(e), column rev(j)), so these stages work on
// whole rows, one column per lane, with the same twiddle in every lane.
// 16 x 16 transposes then write each column to its place in X, and the
// stages of sub-length 2r .. n run in place over X, sixteen butterflies of
// one group at a time (at 256 points, the stage of sub-length 32 takes two
// groups of eight), two stages in one pass where they pair up (pair()).

namespace {

// Twiddle pairs for _mm256_madd_epi16 on the pairs (br, bi) that
// _mm256_unpacklo_epi16 (lanes 0..3 and 8..11) and _mm256_unpackhi_epi16
// (lanes 4..7 and 12..15) make of B: in each 32-bit lane, the low half
// multiplies the real part of B and the high half its imaginary part.
struct Twiddle {
    v16 csl, csh;  // (c, s): c br + s bi, for the lanes of unpacklo and of unpackhi
    v16 scl, sch;  // (-s, c): c bi - s br
};

// Twice h(a + b) and h(a - b): the wrapped sum or difference with its low
// bit cleared, -32768 .. 32766, for the inputs of cmul2().
[[gnu::always_inline]] inline v16 hadd2(v16 a, v16 b) {
    return _mm256_and_si256(_mm256_add_epi16(a, b), _mm256_set1_epi16(-2));
}
[[gnu::always_inline]] inline v16 hsub2(v16 a, v16 b) {
    return _mm256_and_si256(_mm256_sub_epi16(a, b), _mm256_set1_epi16(-2));
}

// cmul() on twice br and bi (from hadd2 and hsub2): dot2() gives
// 2 (c br + s bi) + 2^15 = 2 (p + 2^14), below 2^30.5 in magnitude, whose
// high 16 bits are the low 16 bits of (p + 2^14) >> 15, r15(p) itself;
// highs() takes them in lane order, with no shift.
[[gnu::always_inline]] inline void cmul2(v16 br2, v16 bi2, const Twiddle& w, v16& t1, v16& t2) {
    const v16 lo = _mm256_unpacklo_epi16(br2, bi2), hi = _mm256_unpackhi_epi16(br2, bi2);
    t1 = highs(dot2(lo, w.csl), dot2(hi, w.csh));
    t2 = highs(dot2(lo, w.scl), dot2(hi, w.sch));
}

// t1 = r15(c br + s bi), t2 = r15(c bi - s br) in all 16 lanes. The products
// are summed exactly in 32 bits by dot() (which adds 2^14), shifted, and
// packed back into lane order. The pack saturates, but nothing reaches its
// limits: B's parts are butterfly outputs within -16384..16383 and
// c^2 + s^2 <= 32768^2, so each sum is below 2^29.5 and each result below
// 23171 in magnitude, the low 16 bits that r15 keeps.
[[gnu::always_inline]] inline void cmul(v16 br, v16 bi, const Twiddle& w, v16& t1, v16& t2) {
    const v16 lo = _mm256_unpacklo_epi16(br, bi), hi = _mm256_unpackhi_epi16(br, bi);
    t1 = _mm256_packs_epi32(_mm256_srai_epi32(dot(lo, w.csl), 15), _mm256_srai_epi32(dot(hi, w.csh), 15));
    t2 = _mm256_packs_epi32(_mm256_srai_epi32(dot(lo, w.scl), 15), _mm256_srai_epi32(dot(hi, w.sch), 15));
}

// The second stage's product in the paired passes, on B's outputs of the
// first: doubled for cmul2() where kHighs, plain for cmul() elsewhere.
[[gnu::always_inline]] inline void cmulb(v16 br, v16 bi, const Twiddle& w, v16& t1, v16& t2) {
    if constexpr (kHighs)
        cmul2(br, bi, w, t1, t2);
    else
        cmul(br, bi, w, t1, t2);
}

// cmul() for the eighth turn, where c = s = 23170: t1 = r15(23170 (br + bi))
// and t2 = r15(23170 (bi - br)), which mulhrs gives exactly, the sum and
// difference of two butterfly outputs (-16384 .. 16383) fitting 16 bits.
[[gnu::always_inline]] inline void cmul45(v16 br, v16 bi, v16& t1, v16& t2) {
    const v16 c = _mm256_set1_epi16(23170);
    t1 = _mm256_mulhrs_epi16(_mm256_add_epi16(br, bi), c);
    t2 = _mm256_mulhrs_epi16(_mm256_sub_epi16(bi, br), c);
}

// (lo, hi) in every 32-bit lane.
[[gnu::always_inline]] inline v16 pair(int16_t lo, int16_t hi) {
    const uint32_t v = static_cast<uint16_t>(lo) | static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16;
    return _mm256_set1_epi32(static_cast<int32_t>(v));
}

[[gnu::always_inline]] inline Twiddle broadcast(int16_t c, int16_t s) {
    const v16 cs = pair(c, s), sc = pair(static_cast<int16_t>(-s), c);
    return {cs, cs, sc, sc};
}

// Twiddles of the in-place stages, sub-length n = 64 .. 1024: block b of
// stage n serves butterflies i = 16 b + 1 .. 16 b + 16 and sits at index
// n / 64 - 1 + b. The sixteenth lane of a group's last block (i = n/4) is
// the butterfly of the quarter turn (see kQuarterC).
struct Twiddles {
    Twiddle t[31];
    // The same stages' butterflies in falling order, for two stages in one
    // pass (see pair()): block b of stage n (n = 128 .. 1024) serves
    // i = n/4 - 16 b - 1 down to n/4 - 16 b - 16 and sits at n / 128 - 1 + b.
    Twiddle down[15];
    // Stages 3 to 6 of the row phase, the same in every lane: butterfly i
    // of sub-length 8, 16, 32, 64 at index i - 1, i + 0, i + 3, i + 10.
    Twiddle col[26];
    // The in-place stage of sub-length 32: butterflies i = 1 .. 8 in lanes
    // 0 .. 7 of each 128-bit half (i = 8 the quarter turn).
    Twiddle t32;
};

// The butterfly of the quarter turn, i = n/4, in the last lane of a group's
// last block: it needs X[g + n/4] / 2 at its first two places and
// h(-X[g + 3n/4]) at its other two, but the lane reads A's and B's
// Nyquist entries twice each (br = bi = B, ar = ai = A). With ai's lane
// zeroed (reversez) and the pair (c, s) = (-1/2, 1/2), t1 = r15(0) = 0 and
// t2 = r15(-2^15 B) = -B exactly, so the four stores write those values.
constexpr int16_t kQuarterC = -16384, kQuarterS = 16384;

// Twiddles of angle j(l) (in units of 2 pi / 1024) in lane l; the quarter
// turn (angle 256) gets the pair kQuarterC, kQuarterS.
template <class Angle>
Twiddle bylane(const int16_t* sine, Angle j) {
    alignas(32) int16_t csl[16], csh[16], scl[16], sch[16];
    for (int l = 0; l < 16; ++l) {
        const int a = j(l);
        const int16_t c = a < 256 ? sine[a + 256] : kQuarterC;
        const int16_t s = a < 256 ? sine[a] : kQuarterS;
        // lane l (half l / 8, place m in it) pairs in 32-bit lane
        // 4 (l / 8) + m % 4 of unpacklo (m < 4) or unpackhi
        const int m = l % 8, at = 2 * (4 * (l / 8) + m % 4);
        int16_t* cs = m < 4 ? csl : csh;
        int16_t* sc = m < 4 ? scl : sch;
        cs[at] = c;
        cs[at + 1] = s;
        sc[at] = static_cast<int16_t>(-s);
        sc[at + 1] = c;
    }
    return {load(csl), load(csh), load(scl), load(sch)};
}

// Out of line, so that twiddles() stays a test of its guard where it is used.
[[gnu::noinline]] Twiddles maketw() {
    Twiddles r{};
    const int16_t* sine = tables().sine;
    for (int n = 64; n <= 1024; n *= 2) {
        const int d = 1024 / n;
        for (int b = 0; b < n / 64; ++b)
            r.t[n / 64 - 1 + b] = bylane(sine, [=](int l) { return (16 * b + 1 + l) * d; });
    }
    for (int n = 128; n <= 1024; n *= 2) {
        const int d = 1024 / n;
        for (int b = 0; b < n / 128; ++b)
            r.down[n / 128 - 1 + b] = bylane(sine, [=](int l) { return (n / 4 - 16 * b - 1 - l) * d; });
    }
    r.t32 = bylane(sine, [](int l) { return (l % 8 + 1) * 32; });
    for (int n = 8, at = 0; n <= 64; at += n / 4 - 1, n *= 2)
        for (int i = 1; i < n / 4; ++i)
            r.col[at + i - 1] = broadcast(sine[i * (1024 / n) + 256], sine[i * (1024 / n)]);
    return r;
}

[[gnu::always_inline]] inline const Twiddles& twiddles() {
    static const Twiddles tw = maketw();
    return tw;
}

// In-lane 8 x 8 transpose of 16-bit values: a[k] lane (half, c) becomes
// t[c] lane (half, k), separately in each 128-bit half.
[[gnu::always_inline]] inline void transpose8(const v16* a, v16* t) {
    v16 b[8], c[8];
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        b[2 * k] = _mm256_unpacklo_epi16(a[2 * k], a[2 * k + 1]);
        b[2 * k + 1] = _mm256_unpackhi_epi16(a[2 * k], a[2 * k + 1]);
    }
#pragma GCC unroll 2
    for (int k = 0; k < 2; ++k) {
        const int o = 4 * k;
        c[o] = _mm256_unpacklo_epi32(b[o], b[o + 2]);
        c[o + 1] = _mm256_unpackhi_epi32(b[o], b[o + 2]);
        c[o + 2] = _mm256_unpacklo_epi32(b[o + 1], b[o + 3]);
        c[o + 3] = _mm256_unpackhi_epi32(b[o + 1], b[o + 3]);
    }
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        t[2 * k] = _mm256_unpacklo_epi64(c[k], c[k + 4]);
        t[2 * k + 1] = _mm256_unpackhi_epi64(c[k], c[k + 4]);
    }
}

// 16 x 16 transpose: out[c] lane e = rows[e] lane c.
[[gnu::always_inline]] inline void transpose16(const v16* rows, v16* out) {
    v16 t[8], u[8];
    transpose8(rows, t);
    transpose8(rows + 8, u);
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        out[k] = _mm256_permute2x128_si256(t[k], u[k], 0x20);
        out[k + 8] = _mm256_permute2x128_si256(t[k], u[k], 0x31);
    }
}

// True when row e is in set j (0 .. 4) of the stages of sub-length
// 16 .. 64: a butterfly of those stages reaches rows whose indices agree
// mod 8 up to sign, so the rows with e mod 8 = j or -j are closed under
// them. j = -1 stands for all rows.
constexpr bool inset(int e, int j) { return j < 0 || e % 8 == j || e % 8 == (8 - j) % 8; }

// One stage of sub-length n (8 .. 64) over the rows of set j of the r
// rows; tw holds the twiddles of butterflies 1 .. n/4 - 1. Indices are
// constants after unrolling, so the rows stay in registers or fixed stack
// slots, and the butterflies outside the set drop out.
template <int r, int n, int j = -1>
[[gnu::always_inline]] inline void rowstage(v16* v, const Twiddle* tw) {
    constexpr int hn = n / 2, qn = n / 4;
    const v16 zero = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (int g = 0; g < r; g += n) {
        if (inset(g, j)) {
            const v16 a = v[g], b = v[g + hn];
            v[g] = hadd(a, b);
            v[g + hn] = hsub(a, b);
        }
        if (inset(g + qn, j)) {
            v[g + qn] = _mm256_srai_epi16(v[g + qn], 1);
            v[g + hn + qn] = hsub(zero, v[g + hn + qn]);
        }
#pragma GCC unroll 16
        for (int i = 1; i < qn; ++i) {
            if (!inset(g + i, j)) continue;
            const v16 ar = v[g + i], ai = v[g + hn - i];
            v16 t1, t2;
            if (8 * i == n)
                cmul45(v[g + hn + i], v[g + n - i], t1, t2);
            else
                cmul(v[g + hn + i], v[g + n - i], tw[i - 1], t1, t2);
            v[g + i] = hadd(ar, t1);
            v[g + hn - i] = hsub(ar, t1);
            v[g + hn + i] = hsub(t2, ai);
            v[g + n - i] = hadd(ai, t2);
        }
    }
}

// Where the row phase takes its rows from.
enum class Rows {
    in,        // d.in, the windowed block
    windowed,  // the caller's block times d.wtab, written to d.in as read
               // (every row whole: 16 columns or more)
    low,       // d.in with its upper half zero
};

// d.rev[i] for a row phase of rows rows: 64 rows are only used at 1024
// points and 16 rows at 256, where it is a constant once the loops are
// unrolled (the reversal over 10 and 8 bits); 32 rows serve three lengths
// and read d.rev.
template <int bits>
struct Reversal {
    uint16_t v[1 << bits];
    constexpr Reversal() : v{} {
        for (int i = 0; i < 1 << bits; ++i) {
            int r = 0;
            for (int b = 0; b < bits; ++b)
                if (i >> b & 1) r |= 1 << (bits - 1 - b);
            v[i] = static_cast<uint16_t>(r);
        }
    }
};
template <int bits>
constexpr Reversal<bits> kReversal{};

template <int rows>
[[gnu::always_inline]] inline int revat(const Dsp& d, int i) {
    if constexpr (rows == 64 || rows == 16)
        return kReversal<rows == 64 ? 10 : 8>.v[i];
    else
        return d.rev[i];
}

// The stages of sub-length 2, 4 and 8 over v[0 .. r-1] (r a multiple of 8)
// for the 16 columns from col: v[e] is element e0 + e of the columns'
// sub-transforms, which is row rev(e0 + e) of the matrix (reversed over the
// bits of its row count); d.rev[e0 + e] is that row times cols (rows: the
// row phase's row count, see revat). With
// Rows::low the odd elements (the matrix's lower half of rows) are zero:
// they are not loaded, and the first stage gives h(a) twice.
template <int r, int rows, Rows src>
[[gnu::always_inline]] inline void head(Dsp& d, const int16_t* block, int col, int e0, v16* v, const Twiddles& tw) {
    constexpr bool low = src == Rows::low;
#pragma GCC unroll 64
    for (int e = 0; e < r; e += low ? 2 : 1) {
        const int at = revat<rows>(d, e0 + e) + col;
        if constexpr (src == Rows::windowed) {
            v[e] = _mm256_mulhrs_epi16(load(block + at), load(d.wtab + at));  // r15(x w)
            store(d.in + at, v[e]);
        } else {
            v[e] = load(d.in + at);
        }
    }
#pragma GCC unroll 32
    for (int e = 0; e < r; e += 2) {
        if constexpr (low) {
            v[e] = v[e + 1] = _mm256_srai_epi16(v[e], 1);
        } else {
            const v16 a = v[e], b = v[e + 1];
            v[e] = hadd(a, b);
            v[e + 1] = hsub(a, b);
        }
    }
    const v16 zero = _mm256_setzero_si256();
#pragma GCC unroll 16
    for (int g = 0; g < r; g += 4) {
        const v16 a = v[g], b = v[g + 2];
        v[g] = hadd(a, b);
        v[g + 2] = hsub(a, b);
        v[g + 1] = _mm256_srai_epi16(v[g + 1], 1);
        v[g + 3] = hsub(zero, v[g + 3]);
    }
    rowstage<r, 8>(v, tw.col);
}

// The stages of sub-length 16 .. r over the rows of set j, from w and back.
template <int r, int j>
[[gnu::always_inline]] inline void tail(v16* w, const Twiddles& tw) {
    v16 v[r];
#pragma GCC unroll 64
    for (int e = 0; e < r; ++e)
        if (inset(e, j)) v[e] = w[e];
    rowstage<r, 16, j>(v, tw.col + 1);
    if constexpr (r >= 32) rowstage<r, 32, j>(v, tw.col + 4);
    if constexpr (r == 64) rowstage<r, 64, j>(v, tw.col + 11);
#pragma GCC unroll 64
    for (int e = 0; e < r; ++e)
        if (inset(e, j)) w[e] = v[e];
}

// One stage of sub-length n (16 .. r) over set j = 1, 2 or 3 (known only
// at run time) of the r rows, as held by tailmid(). Its butterflies are
// i = 8 a + j (s = 0) and i = 8 a + 8 - j (s = 1), 0 < i < n/4, and rows
// g + i, g + n/2 - i, g + n/2 + i, g + n - i of the group at g sit in slots
// that do not depend on j; only the twiddle does. The eighth turn (j = 2
// at n = 16) takes the general product with c = s = 23170, which gives the
// bits of cmul45().
template <int r, int n>
[[gnu::always_inline]] inline void midstage(v16* v, int j, const Twiddle* tw) {
    constexpr int hn = n / 2, as = n == 16 ? 1 : n / 32, ss = n == 16 ? 1 : 2;
#pragma GCC unroll 4
    for (int g = 0; g < r; g += n) {
#pragma GCC unroll 2
        for (int a = 0; a < as; ++a) {
#pragma GCC unroll 2
            for (int s = 0; s < ss; ++s) {
                const int p = 2 * (g / 8 + a) + s;                 // row g + i
                const int q = 2 * (g / 8 + hn / 8 - a - 1) + 1 - s;  // row g + n/2 - i
                const int i = s == 0 ? 8 * a + j : 8 * a + 8 - j;
                const v16 ar = v[p], ai = v[q];
                v16 t1, t2;
                cmul(v[p + hn / 4], v[q + hn / 4], tw[i - 1], t1, t2);
                v[p] = hadd(ar, t1);
                v[q] = hsub(ar, t1);
                v[p + hn / 4] = hsub(t2, ai);
                v[q + hn / 4] = hadd(ai, t2);
            }
        }
    }
}

// tail() for set j = 1, 2 or 3 at run time, so that the three sets share
// their code (at 1024 points: see columns()): rows 8 m + j and 8 m + 8 - j
// in slots 2 m and 2 m + 1.
template <int r>
[[gnu::always_inline]] inline void tailmid(v16* w, int j, const Twiddles& tw) {
    v16 v[r / 4];
#pragma GCC unroll 8
    for (int m = 0; m < r / 8; ++m) {
        v[2 * m] = w[8 * m + j];
        v[2 * m + 1] = w[8 * m + 8 - j];
    }
    midstage<r, 16>(v, j, tw.col + 1);
    if constexpr (r >= 32) midstage<r, 32>(v, j, tw.col + 4);
    if constexpr (r == 64) midstage<r, 64>(v, j, tw.col + 11);
#pragma GCC unroll 8
    for (int m = 0; m < r / 8; ++m) {
        w[8 * m + j] = v[2 * m];
        w[8 * m + 8 - j] = v[2 * m + 1];
    }
}

// The first log2 r stages (r = 16, 32 or 64 rows) for the 16 columns
// col .. col + 15 of the row matrix (cols columns in all; lanes beyond them
// are computed and dropped), then the columns written to X. 16 rows fit
// the registers and go in one pass; 32 and 64 go in two, through w, so
// that each pass holds few rows: the stages of sub-length 2 .. 8 eight rows
// at a time, then those of 16 .. r one set of rows (see inset) at a time.
template <int r, Rows src>
void columns(Dsp& d, const int16_t* block, int cols, int col, int16_t* x, const Twiddles& tw) {
    v16 w[r];
    if constexpr (r == 16) {
        head<16, 16, src>(d, block, col, 0, w, tw);
        rowstage<16, 16>(w, tw.col + 1);
    } else if constexpr (r == 64) {
        // At 1024 points the heads and the middle sets' tails run as
        // loops, so that the row phase's code stays small and the whole
        // step keeps to the processor's op cache.
#pragma GCC unroll 1
        for (int e0 = 0; e0 < r; e0 += 8) head<8, r, src>(d, block, col, e0, w + e0, tw);
        tail<r, 0>(w, tw);
#pragma GCC unroll 1
        for (int j = 1; j <= 3; ++j) tailmid<r>(w, j, tw);
        tail<r, 4>(w, tw);
    } else {
#pragma GCC unroll 8
        for (int e0 = 0; e0 < r; e0 += 8) head<8, r, src>(d, block, col, e0, w + e0, tw);
        tail<r, 0>(w, tw);
        tail<r, 1>(w, tw);
        tail<r, 2>(w, tw);
        tail<r, 3>(w, tw);
        tail<r, 4>(w, tw);
    }

    // Column c holds sub-transform j = rev(c) (over log2n - log2 r bits),
    // which belongs at X[r j .. r j + r - 1]; rev(c) = d.rev[r c].
    // With all 16 lanes in use the stores are unrolled, so that the
    // transposed rows stay in registers.
    const int last = cols - col < 16 ? cols - col : 16;
#pragma GCC unroll 1
    for (int q = 0; q < r / 16; ++q) {
        v16 t[16];
        transpose16(w + 16 * q, t);
        if (last == 16) {
#pragma GCC unroll 16
            for (int l = 0; l < 16; ++l) store(x + r * revat<r>(d, r * (col + l)) + 16 * q, t[l]);
        } else {
            for (int l = 0; l < last; ++l) store(x + r * revat<r>(d, r * (col + l)) + 16 * q, t[l]);
        }
    }
}

// Butterflies i = b16 + 1 .. b16 + 16 of the group at X[g] of a stage of
// sub-length n >= 64, twiddle t; last: the group's last block, whose
// sixteenth lane is the quarter turn. With copy, every value written to X
// is also written to the same place of y.
template <bool copy, bool last>
[[gnu::always_inline]] inline void block16(int16_t* x, int16_t* y, int g, int n, int b16, const Twiddle& t) {
    const int hn = n / 2;
    const int16_t* p = x + g;
    const auto put = [&](int at, v16 v) {
        store(x + at, v);
        if constexpr (copy) store(y + at, v);
    };
    const v16 ar = load(p + b16 + 1);
    const v16 ai = last ? reversez(load(p + hn - b16 - 16)) : reverse(load(p + hn - b16 - 16));
    const v16 br = load(p + hn + b16 + 1);
    const v16 bi = reverse(load(p + n - b16 - 16));
    v16 t1, t2;
    cmul(br, bi, t, t1, t2);
    put(g + b16 + 1, hadd(ar, t1));
    put(g + hn - b16 - 16, reverse(hsub(ar, t1)));
    put(g + hn + b16 + 1, hsub(t2, ai));
    put(g + n - b16 - 16, reverse(hadd(ai, t2)));
}

// One stage of sub-length n >= 64 in place over X[0..len-1], sixteen
// butterflies of one group at a time; with copy, every value written to X
// is also written to the same place of y.
template <bool copy>
void stage(int16_t* x, int16_t* y, int n, int len, const Twiddle* t) {
    const int hn = n / 2, qn = n / 4;
    for (int g = 0; g < len; g += n) {
        // The zero-frequency butterfly: no block reads or writes its two
        // places, so it goes first, plain.
        const int16_t a = x[g], b = x[g + hn];
        x[g] = h(a + b);
        x[g + hn] = h(a - b);
        if constexpr (copy) {
            y[g] = x[g];
            y[g + hn] = x[g + hn];
        }
#pragma GCC unroll 2
        for (int b16 = 0; b16 < qn - 16; b16 += 16) block16<copy, false>(x, y, g, n, b16, t[b16 / 16]);
        block16<copy, true>(x, y, g, n, qn - 16, t[qn / 16 - 1]);
    }
}

// Two 128-bit halves from p and q, or to them.
[[gnu::always_inline]] inline v16 load2(const int16_t* p, const int16_t* q) {
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(q), reinterpret_cast<const __m128i*>(p));
}
[[gnu::always_inline]] inline void store2(int16_t* p, int16_t* q, v16 v) {
    _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(q), reinterpret_cast<__m128i*>(p), v);
}

// Lanes reversed within each 128-bit half.
[[gnu::always_inline]] inline v16 reverse8(v16 v) {
    const v16 m = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1,
                                   14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    return _mm256_shuffle_epi8(v, m);
}
// The same with the last lane of each half zero.
[[gnu::always_inline]] inline v16 reverse8z(v16 v) {
    const v16 m = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, -128, -128,
                                   14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, -128, -128);
    return _mm256_shuffle_epi8(v, m);
}

// The stage of sub-length 32 in place over X[0..len-1]: two groups at a
// time, one per 128-bit half, butterflies i = 1 .. 8 of a group in its
// half's lanes. As in stage(), lane i = 8 of a half is the quarter turn,
// and the zero-frequency butterfly goes first, plain.
void stage32(int16_t* x, int len, const Twiddle& t) {
    for (int g = 0; g < len; g += 64) {
        int16_t* p = x + g;
        int16_t* q = p + 32;
        for (int k = 0; k < 64; k += 32) {
            const int16_t a = p[k], b = p[k + 16];
            p[k] = h(a + b);
            p[k + 16] = h(a - b);
        }
        const v16 ar = load2(p + 1, q + 1);
        const v16 ai = reverse8z(load2(p + 8, q + 8));
        const v16 br = load2(p + 17, q + 17);
        const v16 bi = reverse8(load2(p + 24, q + 24));
        v16 t1, t2;
        cmul(br, bi, t, t1, t2);
        store2(p + 1, q + 1, hadd(ar, t1));
        store2(p + 8, q + 8, reverse8(hsub(ar, t1)));
        store2(p + 17, q + 17, hsub(t2, ai));
        store2(p + 24, q + 24, reverse8(hadd(ai, t2)));
    }
}

// The stages of sub-length n and 2n (n >= 64) in one pass over X[0..len-1],
// so that the values between them stay in registers. In a group G of 2n
// entries, halves A and B, butterfly i (1 <= i <= n/4) of stage n on A and
// on B gives the eight entries that butterflies i and n/2 - i of stage 2n
// take: A[i], A[n - i], B[i], B[n - i] for the first, A[n/2 - i],
// A[n/2 + i], B[n/2 - i], B[n/2 + i] for the second, already in the lanes
// of i, so that only the pass's loads and stores reverse. The second
// butterfly's lanes run down from n/2 - i (Twiddles::down); at i = n/4 the
// two are one, computed twice and stored twice with the same values. The
// zero-frequency butterflies of both stages and the quarter turn of stage
// 2n (i = n/2) take plain code. With copy, every value written to X is
// also written to the same place of y.
//
// The blocks of sixteen butterflies go two at a time (one at n = 64, whose
// groups have a single block), in lockstep: each step (loads, stage n,
// stage 2n, stores) for both before the next. One block's work is a long
// chain of dependent operations, longer than the processor's scheduler
// can look past; side by side, the chains of two blocks keep its units
// busy.
template <bool copy, int n, int len>
void pair(int16_t* x, int16_t* y, const Twiddles& tw) {
    // Offsets in pointer width, so that the block loop's addresses need no
    // widening.
    constexpr std::ptrdiff_t hn = n / 2, qn = n / 4, nn = n;
    constexpr int blocks = n == 64 ? 1 : 2;
    const Twiddle* t1st = tw.t + n / 64 - 1;
    const Twiddle* t2up = tw.t + n / 32 - 1;
    const Twiddle* t2down = tw.down + n / 64 - 1;
    const std::ptrdiff_t dy = y - x;  // used with copy only
    const auto put = [&](int16_t* p, v16 v) {
        store(p, v);
        if constexpr (copy) store(p + dy, v);
    };
    const auto putrev = [&](int16_t* p, v16 v) {
        const v16 w = reverse(v);
        store(p, w);
        if constexpr (copy) store(p + dy, w);
    };
    for (int g = 0; g < len; g += 2 * n) {
        int16_t* a = x + g;
        int16_t* b = a + nn;
        {
            const int16_t a1 = h(a[0] + a[hn]), a2 = h(a[0] - a[hn]);
            const int16_t b1 = h(b[0] + b[hn]), b2 = h(b[0] - b[hn]);
            a[0] = h(a1 + b1);
            b[0] = h(a1 - b1);
            a[hn] = h(a2);
            b[hn] = h(-b2);
            if constexpr (copy) {
                y[g] = a[0];
                y[g + n] = b[0];
                y[g + hn] = a[hn];
                y[g + n + hn] = b[hn];
            }
        }
        for (std::ptrdiff_t b0 = 0; b0 < qn; b0 += 16 * blocks) {
            // Block j serves i = b16 + 1 .. b16 + 16 (b16 = b0 + 16 j). Its
            // quarters of A: A[i] at q0, A[n/2 - i] (reversed) at q1,
            // A[n/2 + i] at q2, A[n - i] (reversed) at q3; B's are n
            // entries on. The block's twiddles sit at b16 / 16.
            int16_t *q0[blocks], *q1[blocks], *q2[blocks], *q3[blocks];
#pragma GCC unroll 4
            for (int j = 0; j < blocks; ++j) {
                const std::ptrdiff_t b16 = b0 + 16 * j;
                q0[j] = a + b16 + 1;
                q1[j] = a + hn - b16 - 16;
                q2[j] = a + hn + b16 + 1;
                q3[j] = a + nn - b16 - 16;
            }
            // The quarters of A (k = 0) and B (k = 1), in the lanes of i.
            v16 ar[blocks][2], ai[blocks][2], br[blocks][2], bi[blocks][2];
#pragma GCC unroll 4
            for (int j = 0; j < blocks; ++j) {
                const bool last = b0 + 16 * j == qn - 16;
#pragma GCC unroll 2
                for (int k = 0; k < 2; ++k) {
                    const std::ptrdiff_t o = k * nn;
                    ar[j][k] = load(q0[j] + o);
                    ai[j][k] = last ? reversez(load(q1[j] + o)) : reverse(load(q1[j] + o));
                    br[j][k] = load(q2[j] + o);
                    bi[j][k] = reverse(load(q3[j] + o));
                }
            }
            // Stage n on A and on B: outputs in the lanes of i, at A[i],
            // A[n/2 - i], A[n/2 + i], A[n - i].
            v16 o[blocks][2][4];
#pragma GCC unroll 4
            for (int j = 0; j < blocks; ++j) {
#pragma GCC unroll 2
                for (int k = 0; k < 2; ++k) {
                    v16 t1, t2;
                    cmul(br[j][k], bi[j][k], t1st[b0 / 16 + j], t1, t2);
                    if (k == 0 || !kHighs) {
                        o[j][k][0] = hadd(ar[j][k], t1);
                        o[j][k][1] = hsub(ar[j][k], t1);
                        o[j][k][2] = hsub(t2, ai[j][k]);
                        o[j][k][3] = hadd(ai[j][k], t2);
                    } else {
                        // B's outputs only enter cmul2(), doubled.
                        o[j][k][0] = hadd2(ar[j][k], t1);
                        o[j][k][1] = hsub2(ar[j][k], t1);
                        o[j][k][2] = hsub2(t2, ai[j][k]);
                        o[j][k][3] = hadd2(ai[j][k], t2);
                    }
                }
            }
            // Stage 2n: butterfly i on (A[i], A[n - i]) and (B[i], B[n - i]),
            // butterfly n/2 - i on (A[n/2 - i], A[n/2 + i]) and (B[n/2 - i],
            // B[n/2 + i]), lanes running down.
            v16 up1[blocks], up2[blocks], down1[blocks], down2[blocks];
#pragma GCC unroll 4
            for (int j = 0; j < blocks; ++j) {
                cmulb(o[j][1][0], o[j][1][3], t2up[b0 / 16 + j], up1[j], up2[j]);
                cmulb(o[j][1][1], o[j][1][2], t2down[b0 / 16 + j], down1[j], down2[j]);
            }
#pragma GCC unroll 4
            for (int j = 0; j < blocks; ++j) {
                put(q0[j], hadd(o[j][0][0], up1[j]));
                putrev(q3[j], hsub(o[j][0][0], up1[j]));
                put(q0[j] + nn, hsub(up2[j], o[j][0][3]));
                putrev(q3[j] + nn, hadd(o[j][0][3], up2[j]));
                putrev(q1[j], hadd(o[j][0][1], down1[j]));
                put(q2[j], hsub(o[j][0][1], down1[j]));
                putrev(q1[j] + nn, hsub(down2[j], o[j][0][2]));
                put(q2[j] + nn, hadd(o[j][0][2], down2[j]));
            }
        }
    }
}

// Stages of sub-length first .. len in place over X (first >= 64), two at a
// time where they pair up; the last one also writes its values to out,
// which ends as a copy of X. The lengths are constants in each pass, which
// then has its loops' bounds and offsets fixed.
template <int first, int len>
void stages(int16_t* x, int16_t* out, const Twiddles& tw) {
    constexpr bool odd = [] {
        int count = 0;
        for (int m = first; m <= len; m *= 2) ++count;
        return count % 2 == 1;
    }();
    if constexpr (first == len) {
        stage<true>(x, out, first, len, tw.t + first / 64 - 1);
    } else if constexpr (odd) {
        stage<false>(x, nullptr, first, len, tw.t + first / 64 - 1);
        stages<2 * first, len>(x, out, tw);
    } else if constexpr (2 * first == len) {
        pair<true, first, len>(x, out, tw);
    } else {
        pair<false, first, len>(x, nullptr, tw);
        stages<4 * first, len>(x, out, tw);
    }
}

// Per-sample window of the current length and kind: sample i and its
// mirror n - 1 - i share T[i * 1024 / n].
void buildwin(Dsp& d, const int16_t* t) {
    const int n = d.n, step = 1024 / n;
    for (int i = 0; i < n / 2; ++i) d.wtab[i] = d.wtab[n - 1 - i] = t[i * step];
    d.wlen = d.n;
    d.wkind = d.kind;
}

// Row phase and in-place stages of rfft, rows from src (see Rows), into
// d.x and block.
template <Rows src>
void transform(Dsp& d, int16_t* block) {
    // 1024 points: 64 rows of 16 columns, one vector wide; 256 points: 16
    // rows of 16 columns; the other lengths: 32 rows of up to 16 columns.
    const Twiddles& tw = twiddles();
    switch (d.n) {
    case 1024:
        columns<64, src>(d, block, 16, 0, d.x, tw);
        return stages<128, 1024>(d.x, block, tw);
    case 512:
        columns<32, src>(d, block, 16, 0, d.x, tw);
        return stages<64, 512>(d.x, block, tw);
    case 256:
        columns<16, src>(d, block, 16, 0, d.x, tw);
        stage32(d.x, 256, tw.t32);
        return stages<64, 256>(d.x, block, tw);
    case 128:
        columns<32, src>(d, block, 4, 0, d.x, tw);
        return stages<64, 128>(d.x, block, tw);
    default:
        columns<32, src>(d, block, 2, 0, d.x, tw);
        return stages<64, 64>(d.x, block, tw);
    }
}

// rfft on the vector path: window, row phase, in-place stages. From 512
// points on, the row phase applies the window as it reads its rows (at 256
// points that measured no faster; below, rows are narrower than a vector).
void rfftvec(Dsp& d, int16_t* block) {
    const int n = d.n;
    if (const int16_t* t = window(d.kind)) {
        if (d.wlen != n || d.wkind != d.kind) buildwin(d, t);
        if (n >= 512) return transform<Rows::windowed>(d, block);
        for (int i = 0; i < n; i += 16) store(d.in + i, _mm256_mulhrs_epi16(load(block + i), load(d.wtab + i)));
    } else {
        std::memcpy(d.in, block, sizeof(int16_t) * n);
    }
    transform<Rows::in>(d, block);
}

// The cepstrum's second transform (window none): heights in block[0..n/2-1]
// times 20 and the upper half zeroed, into block and d.in in one pass, then
// rfft of that.
void cepvec(Dsp& d, int16_t* block) {
    const int n = d.n, hn = n / 2;
    const v16 twenty = _mm256_set1_epi16(20), zero = _mm256_setzero_si256();
    for (int i = 0; i < hn; i += 16) {
        const v16 v = _mm256_mullo_epi16(load(block + i), twenty);
        store(block + i, v);
        store(d.in + i, v);
    }
    for (int i = hn; i < n; i += 16) {
        store(block + i, zero);
        store(d.in + i, zero);
    }
    transform<Rows::low>(d, block);
}

}  // namespace
