// Power, log height and three-frame averaging.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dsp/detail.h"
#include "reference.h"

namespace tarvo {
namespace {

using test::kLengths;

int16_t height(uint32_t q) { return detail::height(q, detail::tables().logt); }

TEST(Height, Table) {
    struct Case { uint32_t q; int16_t h; };
    const Case cases[] = {{0, 28},      {1, 28},         {2, 28},           {3, 35},
                          {255, 112},   {256, 112},      {65535, 208},      {65536, 208},
                          {1u << 30, 376}, {3u << 30, 395}, {0xFFFFFFFFu, 400}};
    for (const auto& c : cases) EXPECT_EQ(height(c.q), c.h) << "Q = " << c.q;
}

// height ~ 15.7 + 40 log10 Q. The table keeps m >= 16 after a shift (at most
// 40 log10(17/16) = 1.05 units lost to truncation), each shift step adds 48
// units where 16 in power is 48.16 (0.98 short after six steps), and entries
// are rounded (0.5): within 2.6 units overall.
TEST(Height, FollowsTheLogFormula) {
    std::vector<uint64_t> qs;
    for (int b = 2; b < 32; ++b) {
        const uint64_t p = uint64_t{1} << b;
        for (uint64_t q : {p - 1, p, p + 1, p + p / 3, p + p / 2}) qs.push_back(q);
    }
    for (double q = 3; q <= 3.0 * (1u << 30); q *= 1.013) qs.push_back(static_cast<uint64_t>(q));
    int16_t last = 0;
    uint64_t lastq = 0;
    std::sort(qs.begin(), qs.end());
    for (const uint64_t q : qs) {
        if (q < 3 || q > 3ull << 30) continue;
        const int16_t h = height(static_cast<uint32_t>(q));
        EXPECT_NEAR(h, 15.7 + 40.0 * std::log10(double(q)), 2.6) << "Q = " << q;
        EXPECT_GE(h, last) << "Q = " << q << " after " << lastq;
        last = h;
        lastq = q;
    }
}

class Power : public ::testing::TestWithParam<int16_t> {
protected:
    std::unique_ptr<Dsp> make(test::Length len, int16_t avg) {
        auto d = test::module(GetParam(), len, 0);
        fftavg(*d, avg);
        return d;
    }
};

TEST_P(Power, ZeroTransformGivesTheFloor) {
    for (const auto len : kLengths) {
        auto d = make(len, 1);
        std::vector<int16_t> b(len.n, 0);
        pwrlog(*d, b.data());
        for (int k = 0; k < len.n; ++k) ASSERT_EQ(b[k], k < len.n / 2 ? 28 : 0) << len.n << " " << k;
    }
}

// Power P_k = X[k]^2 + X[n-k]^2, bin 0 from X[0] alone; the Nyquist entry
// X[n/2] is not used; the upper half is left as it was.
TEST_P(Power, BinsFromRealAndImaginaryParts) {
    std::mt19937 gen(21);
    for (const auto len : kLengths) {
        SCOPED_TRACE(len.n);
        const int n = len.n;
        auto d = make(len, 2);
        auto b = test::padded(test::randblock(gen, n, -16384, 16383));
        const auto x = b;
        pwrlog(*d, b.data());
        EXPECT_EQ(b[0], height(uint32_t(x[0] * x[0])));
        for (int k = 1; k < n / 2; ++k)
            ASSERT_EQ(b[k], height(uint32_t(x[k] * x[k] + x[n - k] * x[n - k]))) << k;
        EXPECT_TRUE(std::equal(b.begin() + n / 2, b.end(), x.begin() + n / 2));

        // Bin 0 does not move with the Nyquist entry or the last imaginary part.
        auto c = x;
        c[n / 2] = 16000;
        c[n - 1] = -16000;
        pwrlog(*d, c.data());
        EXPECT_EQ(c[0], height(uint32_t(x[0] * x[0])));
    }
}

TEST_P(Power, LargestValuesWrapToTwoToThe31) {
    auto d = make({64, 6}, 2);
    std::vector<int16_t> b(64, -32768);
    pwrlog(*d, b.data());
    EXPECT_EQ(d->hist[d->slot][0], 1u << 30);
    EXPECT_EQ(d->hist[d->slot][1], 1u << 31);
    EXPECT_EQ(b[0], height(1u << 30));
    EXPECT_EQ(b[1], height(1u << 31));
    EXPECT_EQ(b[31], 388);
}

TEST_P(Power, AveragingOffUsesOneFrameButKeepsHistory) {
    std::mt19937 gen(22);
    auto d = make({128, 7}, 2);
    const auto f1 = test::randblock(gen, 128, -16384, 16383);
    const auto f2 = test::randblock(gen, 128, -16384, 16383);
    auto run = [&](const std::vector<int16_t>& f) {
        auto b = f;
        pwrlog(*d, b.data());
        return b;
    };
    const auto h1 = run(f1);
    EXPECT_EQ(d->slot, 1);
    run(f2);
    EXPECT_EQ(d->slot, 2);
    EXPECT_EQ(run(f1), h1);
    EXPECT_EQ(d->slot, 0);
    // All three slots hold their frame's powers.
    EXPECT_EQ(d->hist[1][5], uint32_t(f1[5] * f1[5] + f1[123] * f1[123]));
    EXPECT_EQ(d->hist[2][5], uint32_t(f2[5] * f2[5] + f2[123] * f2[123]));
    EXPECT_EQ(d->hist[0][5], d->hist[1][5]);
    run(f2);
    EXPECT_EQ(d->slot, 1);
}

// Three identical frames after fftavg: the sums are P, 2P, 3P, then 3P for
// good; 3P stands about 19 units above P.
TEST_P(Power, AveragingRisesOverThreeFrames) {
    std::mt19937 gen(23);
    auto d = make({256, 8}, 1);
    const auto f = test::randblock(gen, 256, 300, 16383);
    std::vector<std::vector<int16_t>> h;
    for (int i = 0; i < 5; ++i) {
        auto b = f;
        pwrlog(*d, b.data());
        h.push_back(b);
    }
    for (int k = 0; k < 128; ++k) {
        SCOPED_TRACE(k);
        uint32_t p = uint32_t(f[k] * f[k]);
        if (k > 0) p += uint32_t(f[256 - k] * f[256 - k]);
        EXPECT_EQ(h[0][k], height(p));
        EXPECT_EQ(h[1][k], height(2 * p));
        EXPECT_EQ(h[2][k], height(3 * p));
        EXPECT_LT(h[0][k], h[1][k]);
        EXPECT_LT(h[1][k], h[2][k]);
        EXPECT_EQ(h[3][k], h[2][k]);
        EXPECT_EQ(h[4][k], h[2][k]);
        EXPECT_NEAR(h[2][k] - h[0][k], 19, 2);
    }
    // fftavg empties the history: the rise starts again.
    fftavg(*d, 1);
    auto b = f;
    pwrlog(*d, b.data());
    EXPECT_EQ(b, h[0]);
}

// The vector paths read the height from a float of the sum, its exponent
// and top mantissa bits, not by the shift and table: every sum that can
// differ from another in its height or in that reading, compared with
// height(). The sums come in through the history, averaging on and the
// block zero: each is one stored frame's power plus two zeros. Every sum
// below 2^18, and above that every bit length with every top eight bits
// over lower bits that are zero, all ones (where rounding of a float would
// carry), alternating, and random.
TEST_P(Power, EverySumClassGivesTheHeightOfTheTable) {
    std::vector<uint32_t> qs;
    for (uint32_t q = 0; q < 1u << 18; ++q) qs.push_back(q);
    std::mt19937 gen(24);
    for (int b = 19; b <= 32; ++b) {
        const uint64_t below = (uint64_t{1} << (b - 8)) - 1;
        for (uint64_t top = 128; top < 256; ++top)
            for (uint64_t low : {uint64_t{0}, below, below & 0x55555555u, below & 0xAAAAAAAAu, below & gen(),
                                 below & gen(), below & gen(), below & gen()})
                qs.push_back(static_cast<uint32_t>(top << (b - 8) | low));
    }
    auto d = make({1024, 10}, 1);
    std::vector<int16_t> blk(1024);
    for (size_t i0 = 0; i0 < qs.size(); i0 += 512) {
        // pwrlog writes the next slot with zeros and sums all three.
        const int next = d->slot == 2 ? 0 : d->slot + 1;
        for (int j = 0; j < 3; ++j) std::fill(d->hist[j], d->hist[j] + 512, 0u);
        const int held = next == 2 ? 0 : next + 1;
        for (size_t i = i0; i < std::min(qs.size(), i0 + 512); ++i) d->hist[held][i - i0] = qs[i];
        std::fill(blk.begin(), blk.end(), int16_t{0});
        pwrlog(*d, blk.data());
        for (size_t i = i0; i < std::min(qs.size(), i0 + 512); ++i)
            ASSERT_EQ(blk[i - i0], height(qs[i])) << "Q = " << qs[i];
    }
}

// A cosine of amplitude 16000 in bin 37, unwindowed: X[37] ~ 8000, height 327.
TEST_P(Power, FullScaleCosineHeight) {
    auto d = make({1024, 10}, 2);
    std::vector<int16_t> b(1024);
    for (int m = 0; m < 1024; ++m)
        b[m] = static_cast<int16_t>(std::lround(16000.0 * std::cos(2.0 * std::numbers::pi * 37 * m / 1024)));
    rfft(*d, b.data());
    pwrlog(*d, b.data());
    EXPECT_EQ(b[37], 327);
    EXPECT_LT(b[30], 100);
}

INSTANTIATE_TEST_SUITE_P(Paths, Power, ::testing::ValuesIn(test::paths()),
                         [](const auto& info) { return test::pathname(info.param); });

}  // namespace
}  // namespace tarvo
