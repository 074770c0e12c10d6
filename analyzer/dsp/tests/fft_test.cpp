// The fixed-point transform: bit-reversal table, exact small cases, window
// coefficients, state changes and accuracy against an exact DFT. Every test
// runs on each code path this machine supports.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dsp/detail.h"
#include "reference.h"

namespace tarvo {
namespace {

using test::kLengths;

// The parameter is a code path number, so each TEST_P body below runs once for every path that
// test::paths() lists and has to meet the same expected values on all of them.
class Fft : public ::testing::TestWithParam<int16_t> {
protected:
    std::unique_ptr<Dsp> make(test::Length len, int16_t kind) { return test::module(GetParam(), len, kind); }
};

// One Dsp goes through all lengths in turn, so each fftsiz call has to replace what the previous
// length left in the table.
TEST(FftSize, ReversalTable) {
    Dsp d;
    for (const auto len : kLengths) {
        SCOPED_TRACE(len.n);
        fftsiz(d, len.n, len.log2n);
        EXPECT_EQ(d.n, len.n);
        EXPECT_EQ(d.log2n, len.log2n);
        EXPECT_EQ(d.rev[0], 0);
        EXPECT_EQ(d.rev[1], len.n / 2);
        EXPECT_EQ(d.rev[2], len.n / 4);
        EXPECT_EQ(d.rev[len.n - 1], len.n - 1);
        for (int i = 0; i < len.n; ++i) {
            // Reversing the bits twice gives back the index, which also shows that the table is a
            // permutation of 0..n-1.
            ASSERT_EQ(d.rev[d.rev[i]], i) << i;
            if (i % 2 == 0) {
                // An even i has bit 0 clear, so i + 1 sets just that bit, and reversal moves it to
                // the top, worth n/2. With n = 64, rev[6] is 24 and rev[7] is 56.
                ASSERT_EQ(d.rev[i + 1], d.rev[i] + len.n / 2) << i;
            }
        }
    }
    // Shrinking rebuilds the table for the new number of bits.
    fftsiz(d, 1024, 10);
    fftsiz(d, 64, 6);
    EXPECT_EQ(d.rev[1], 32);
    // 6 is 000110 in six bits and reverses to 011000, which is 24. Entries left from the ten-bit
    // table would give 384 here and 512 for rev[1].
    EXPECT_EQ(d.rev[6], 24);
}

TEST_P(Fft, ZeroBlockGivesZero) {
    for (const auto len : kLengths) {
        for (int16_t kind = 0; kind <= 2; ++kind) {
            SCOPED_TRACE(testing::Message() << "n " << len.n << " kind " << kind);
            auto d = make(len, kind);
            std::vector<int16_t> b(len.n, 0);
            rfft(*d, b.data());
            EXPECT_EQ(b, std::vector<int16_t>(len.n, 0));
        }
    }
}

// The output is the transform divided by n, so bin 0 is n * v / n = v and the other bins cancel.
// The match is exact: even 1 and -1 must survive the scaling without being rounded away or
// drifting.
TEST_P(Fft, ConstantBlockGivesItsMean) {
    for (const auto len : kLengths) {
        for (const int16_t v : {16383, -16384, 1, -1, 12345, -777}) {
            SCOPED_TRACE(testing::Message() << "n " << len.n << " v " << v);
            auto d = make(len, 0);
            std::vector<int16_t> b(len.n, v);
            rfft(*d, b.data());
            std::vector<int16_t> want(len.n, 0);
            want[0] = v;
            EXPECT_EQ(b, want);
        }
    }
}

TEST_P(Fft, ImpulseGivesFlatRealSpectrum) {
    auto d = make({64, 6}, 0);
    std::vector<int16_t> b(64, 0);
    b[0] = 6400;
    rfft(*d, b.data());
    // An impulse at sample 0 adds the same real amount to each bin, 6400 / 64 = 100. Indices 0..32
    // hold the real parts; 33..63 hold the imaginary parts, which are zero.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(b[i], i <= 32 ? 100 : 0) << i;
}

TEST_P(Fft, CosineAndSineAtBinFive) {
    struct Case { const char* name; double (*f)(double); int16_t re; int16_t im; };
    // A tone of amplitude 8000 puts half of it, 4000, in bin 5. The forward transform turns a sine
    // into a negative imaginary part, found at 64 - 5 = 59. The expected 3999 and -1 include the
    // rounding of the fixed-point steps, so they pin exact arithmetic and not just accuracy.
    const Case cases[] = {{"cos", [](double a) { return std::cos(a); }, 3999, 0},
                          {"sin", [](double a) { return std::sin(a); }, -1, -4000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = make({64, 6}, 0);
        std::vector<int16_t> b(64);
        for (int m = 0; m < 64; ++m)
            b[m] = static_cast<int16_t>(std::lround(8000.0 * c.f(2.0 * std::numbers::pi * 5 * m / 64)));
        rfft(*d, b.data());
        EXPECT_EQ(b[5], c.re);
        EXPECT_EQ(b[59], c.im);
    }
}

TEST_P(Fft, WindowCoefficientsPerSample) {
    const auto& t = detail::tables();
    struct Case { test::Length len; int16_t kind; const int16_t* table; };
    const Case cases[] = {{{1024, 10}, 1, t.hamming}, {{64, 6}, 1, t.hamming},
                          {{256, 8}, 2, t.blackman}, {{64, 6}, 2, t.blackman}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.len.n << " kind " << c.kind);
        auto d = make(c.len, c.kind);
        const int n = c.len.n, step = 1024 / n;
        std::vector<int16_t> b(n);
        for (int i = 0; i < n; ++i) b[i] = static_cast<int16_t>(i % 2 ? -16384 : 16383);
        const std::vector<int16_t> orig = b;
        rfft(*d, b.data());
        for (int i = 0; i < n / 2; ++i) {
            // The tables hold half a window for 1024 points; shorter lengths take every step-th
            // entry and the second half mirrors the first. With n = 64 the step is 16, so samples
            // 1 and 62 both use entry 16. The products can be read from d->in after rfft because
            // the transform itself works in d->x.
            const int w = c.table[i * step];
            ASSERT_EQ(d->in[i], detail::r15(orig[i] * w)) << i;
            ASSERT_EQ(d->in[n - 1 - i], detail::r15(orig[n - 1 - i] * w)) << i;
        }
    }
    // The stated ends of the 1024-point Hamming window.
    auto d = make({1024, 10}, 1);
    std::vector<int16_t> b(1024, 16000);
    rfft(*d, b.data());
    // 2621 is 0.08 * 32767 rounded, the window's edge value; 16000 becomes 1280. In the middle the
    // coefficient is 32767 and 16000 stays 16000.
    EXPECT_EQ(d->in[0], (16000 * 2621 + 16384) >> 15);
    EXPECT_EQ(d->in[1023], (16000 * 2621 + 16384) >> 15);
    EXPECT_EQ(d->in[511], (16000 * 32767 + 16384) >> 15);
    EXPECT_EQ(d->in[512], (16000 * 32767 + 16384) >> 15);
}

TEST_P(Fft, WindowChangeAppliesToTheNextTransform) {
    std::mt19937 gen(11);
    const auto x = test::randblock(gen, 256, -16384, 16383);
    // A new module for each call carries no state from an earlier window, which makes its result
    // the reference for the reused module below.
    auto fresh = [&](int16_t kind) {
        auto d = make({256, 8}, kind);
        auto b = x;
        rfft(*d, b.data());
        return b;
    };
    auto d = make({256, 8}, 2);
    auto b = x;
    rfft(*d, b.data());
    EXPECT_EQ(b, fresh(2));
    // The switch comes after a transform has already run with kind 2, so a window table kept from
    // that run would show up in the next comparison.
    fftwin(*d, 0);
    b = x;
    rfft(*d, b.data());
    EXPECT_EQ(b, fresh(0));
    // Without this, the two checks above would also pass if the window setting had no effect.
    EXPECT_NE(fresh(0), fresh(2));
}

TEST_P(Fft, LengthChangeRebuildsReversal) {
    std::mt19937 gen(12);
    const auto x = test::randblock(gen, 1024, -16384, 16383);
    auto d = make({1024, 10}, 1);
    // The lengths shrink from 1024, grow, then shrink again on one module. The window kind set at
    // the start has to stay in force across each fftsiz call, since the reference is built with
    // kind 1.
    for (const auto len : {test::Length{64, 6}, test::Length{512, 9}, test::Length{128, 7}}) {
        SCOPED_TRACE(len.n);
        fftsiz(*d, len.n, len.log2n);
        // The block keeps all 1024 samples while rfft works on the first n, so comparing whole
        // vectors also covers the tail.
        auto b = x;
        rfft(*d, b.data());
        auto e = make(len, 1);
        auto c = x;
        rfft(*e, c.data());
        EXPECT_EQ(b, c);
    }
}

TEST_P(Fft, ElementsFromNOnAreUntouched) {
    std::mt19937 gen(13);
    for (const auto len : kLengths) {
        SCOPED_TRACE(len.n);
        auto d = make(len, 2);
        auto b = test::padded(test::randblock(gen, len.n, -16384, 16383));
        const auto orig = b;
        rfft(*d, b.data());
        EXPECT_TRUE(std::equal(b.begin() + len.n, b.end(), orig.begin() + len.n));
    }
}

// The samples as the window step leaves them: x * w / 32768 rounded.
std::vector<double> windowed(const std::vector<int16_t>& x, int16_t kind) {
    const int16_t* t = detail::window(kind);
    const int n = static_cast<int>(x.size()), step = 1024 / n;
    std::vector<double> w(x.begin(), x.end());
    if (t == nullptr) return w;
    for (int i = 0; i < n; ++i) {
        // The mirrored index n - 1 - i stays within the 512 table entries: the largest is (n/2 -
        // 1) * step, or 496 for n = 64.
        const int c = t[(i < n / 2 ? i : n - 1 - i) * step];
        // floor after adding half rounds ties upward for negative products too, as an arithmetic
        // right shift by 15 does: a product of -16384 gives 0, not -1.
        w[i] = std::floor((x[i] * c + 16384.0) / 32768.0);
    }
    return w;
}

// Against the exact transform / n of the same windowed samples (windowed
// with the module's own Q15 step), every output is within 4 units.
TEST_P(Fft, WithinFourUnitsOfExactTransform) {
    std::mt19937 gen(2024);
    for (const auto len : kLengths) {
        for (int16_t kind = 0; kind <= 2; ++kind) {
            SCOPED_TRACE(testing::Message() << "n " << len.n << " kind " << kind);
            auto d = make(len, kind);
            // The largest error is gathered over all six blocks and every output, so one check
            // covers each pair of length and window.
            double worst = 0;
            for (int rep = 0; rep < 6; ++rep) {
                std::vector<int16_t> b = test::randblock(gen, len.n, -16384, 16383);
                if (rep == 0) {  // full-scale tone: the largest bins
                    for (int m = 0; m < len.n; ++m)
                        b[m] = static_cast<int16_t>(
                            std::lround(16383.0 * std::cos(2.0 * std::numbers::pi * 7 * m / len.n + 0.3)));
                }
                // The reference has to be taken before rfft, which overwrites b with the spectrum.
                // The factor 1/n matches the module's scaling.
                const auto ref = test::halfdft(windowed(b, kind), 1.0 / len.n);
                rfft(*d, b.data());
                for (int i = 0; i < len.n; ++i) worst = std::max(worst, std::abs(b[i] - ref[i]));
            }
            EXPECT_LE(worst, 4.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Fft, ::testing::ValuesIn(test::paths()),
                         [](const auto& info) { return test::pathname(info.param); });

}  // namespace
}  // namespace tarvo
