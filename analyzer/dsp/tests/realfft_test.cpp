// Single-precision real-data path: window cache, transform against a
// double DFT, heights relative to the strongest bin.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "dsp/realfft.h"
#include "reference.h"

namespace tarvo {
namespace {

using test::kLengths;

// The input is all ones, so what comes back is the window itself. Five values put the samples at
// quarter steps of the span: for setting 2, 0.54 - 0.46 cos(2 pi i / 4) gives 0.08, 0.54 and 1.0,
// then the mirror image. The three sevens behind the data must survive.
TEST(FltWin, CoefficientsOverFiveValues) {
    struct Case { int16_t setting; float w[5]; };
    const Case cases[] = {
        {1, {1, 1, 1, 1, 1}},
        {2, {0.08f, 0.54f, 1.0f, 0.54f, 0.08f}},
        {3, {0.00687875f, 0.34974204f, 1.0f, 0.34974204f, 0.00687875f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        FltWin cache;
        float v[8] = {1, 1, 1, 1, 1, 7, 7, 7};
        fltwin(cache, c.setting, 5, v);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(v[i], c.w[i], 2e-7) << i;
        for (int i = 5; i < 8; ++i) EXPECT_EQ(v[i], 7) << "beyond the data";
    }
}

// Equality is exact because setting 1 must not even round. It cannot see the sign of the zero,
// though, as -0.0f == 0.0f.
TEST(FltWin, RectangularLeavesDataAlone) {
    FltWin cache;
    std::vector<float> v{0.5f, -3.25f, 1e-7f, 12345.0f, -0.0f, 3.0f};
    const auto orig = v;
    fltwin(cache, 1, 6, v.data());
    EXPECT_EQ(v, orig);
}

// With one value the angle 2 pi i / (L - 1) would divide by zero, so a length of 1 has to pass the
// value through under each setting.
TEST(FltWin, SingleValueIsKept) {
    for (int16_t setting = 1; setting <= 3; ++setting) {
        FltWin cache;
        float v[2] = {2.5f, 0};
        fltwin(cache, setting, 1, v);
        EXPECT_EQ(v[0], 2.5f) << setting;
    }
}

TEST(FltWin, TableIsCachedPerSettingAndLength) {
    FltWin cache;
    std::vector<float> v(1024, 1.0f);
    fltwin(cache, 2, 9, v.data());
    EXPECT_EQ(cache.setting, 2);
    EXPECT_EQ(cache.len, 9);
    // Coefficients are stored from w[1], which serves both ends of the data: the altered 0.25
    // below turns up in v[0] and in v[8].
    const float first = cache.w[1];

    // Same pair: the table is used as it stands, not rebuilt.
    cache.w[1] = 0.25f;
    std::fill(v.begin(), v.end(), 1.0f);
    fltwin(cache, 2, 9, v.data());
    EXPECT_EQ(v[0], 0.25f);
    EXPECT_EQ(v[8], 0.25f);

    // A new length or setting rebuilds it.
    fltwin(cache, 2, 11, v.data());
    EXPECT_EQ(cache.len, 11);
    // The end coefficient depends on the setting, not on the length, so a real rebuild brings back
    // the value seen at length 9 and wipes out the planted 0.25.
    EXPECT_EQ(cache.w[1], first);
    fltwin(cache, 3, 11, v.data());
    EXPECT_EQ(cache.setting, 3);
    EXPECT_NEAR(cache.w[1], 0.00687875f, 2e-7);
}

// Data longer than N: the window spans all L values; the transform sees
// only its rising part.
TEST(FltWin, WindowSpansTheDataNotTheTransform) {
    FltWin cache;
    std::vector<float> v(1024, 1.0f);
    fltwin(cache, 2, 1024, v.data());
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR(v[i], 0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / 1023), 1e-6) << i;
    // A window fitted to 64 values would be back at its low end here; spread over 1024 it has only
    // reached about 0.11. The peak lies between samples 511 and 512, hence the tolerance on the
    // next line.
    EXPECT_LT(v[63], 0.6f);
    EXPECT_NEAR(v[511], 1.0f, 1e-5);
    EXPECT_EQ(v[1023], v[0]);
}

TEST(FltFft, MatchesDoubleDft) {
    std::mt19937 gen(31);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (const auto len : kLengths) {
        SCOPED_TRACE(len.n);
        for (int rep = 0; rep < 3; ++rep) {
            std::vector<float> v(len.n);
            for (auto& e : v) e = dist(gen);
            // The reference has to be taken first, since fltfft() overwrites v with its result.
            const auto ref = test::halfdft(std::vector<double>(v.begin(), v.end()), 1.0);
            fltfft(v.data(), len.n, len.log2n);
            double peak = 0, err = 0;
            for (int i = 0; i < len.n; ++i) {
                peak = std::max(peak, std::abs(ref[i]));
                err = std::max(err, std::abs(v[i] - ref[i]));
            }
            // The error is measured against the largest output, not entry by entry, because a bin
            // that nearly cancels has a large relative error even in a good transform.
            EXPECT_LT(err / peak, 2e-6);
        }
    }
}

TEST(FltFft, ImpulseIsFlatAndConstantIsAtZero) {
    std::vector<float> v(256, 0.0f);
    v[0] = 3.0f;
    fltfft(v.data(), 256, 8);
    // An impulse has F_k = 3 for every k: real parts fill entries 0 to 128, and the imaginary
    // parts above them are zero. The constant below sums to 256 * 0.5 = 128 in bin 0, so the
    // transform applies no scaling.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(v[i], i <= 128 ? 3.0f : 0.0f) << i;
    std::fill(v.begin(), v.end(), 0.5f);
    fltfft(v.data(), 256, 8);
    EXPECT_EQ(v[0], 128.0f);
    for (int i = 1; i < 256; ++i) EXPECT_NEAR(v[i], 0.0f, 1e-5) << i;
}

TEST(FltDb, HeightsBelowTheStrongestBin) {
    // Bin k gets a real part whose power is the given number of dB below
    // bin 0's (power 1).
    struct Case { double db; int16_t h; };
    // Heights follow 310 - 4 dB, rounded and held at zero: 3.0103 dB gives 297.96, so 298; 77.2 dB
    // gives 1.2, so 1; 90 dB would give -50, so 0.
    const Case cases[] = {{0, 310},    {10, 270},   {20, 230}, {3.0103, 298}, {50, 110},
                          {77.2, 1},   {77.4, 0},   {77.5, 0}, {90, 0},       {300, 0}};
    const int n = 64;
    std::vector<float> v(n, 0.0f);
    v[0] = 1.0f;
    const int count = static_cast<int>(std::size(cases));
    // The divisor is 20 because the value is squared into a power. The mirror entry v[n - k] stays
    // zero, so the real part alone sets the bin.
    for (int k = 1; k <= count; ++k) v[k] = static_cast<float>(std::pow(10.0, -cases[k - 1].db / 20));
    std::vector<int16_t> b(n, -1);
    fltdb(n, v.data(), b.data());
    EXPECT_EQ(b[0], 310);
    for (int k = 1; k <= count; ++k) EXPECT_EQ(b[k], cases[k - 1].h) << cases[k - 1].db << " dB";
    // Empty bins are 200 dB down; the upper half is left alone.
    EXPECT_EQ(b[count + 1], 0);
    EXPECT_EQ(b[n / 2], -1);
    // fltdb() also leaves log10 of each shown bin's power in v: -20 is the floor for an empty bin,
    // and bin 2, 10 dB down, holds -1.
    EXPECT_EQ(v[count + 1], -20.0f);
    EXPECT_NEAR(v[2], -1.0f, 1e-6);
}

TEST(FltDb, PowerSumsBothParts) {
    std::vector<float> v(16, 0.0f);
    v[3] = 3.0f;
    v[13] = 4.0f;  // bin 3: 9 + 16
    v[8] = 100.0f; // the Nyquist bin is not shown
    std::vector<int16_t> b(16, -1);
    fltdb(16, v.data(), b.data());
    // Bin 3 is the top although the Nyquist power is 400 times larger, so entry n/2 takes no part
    // in the search for the strongest bin. It is left squared, without the logarithm.
    EXPECT_EQ(b[3], 310);
    EXPECT_FLOAT_EQ(v[3], static_cast<float>(std::log10(25.0)));
    EXPECT_EQ(v[8], 10000.0f);
    EXPECT_EQ(b[0], 0);
}

TEST(FltDb, AllZeroIsFlatAtTheTop) {
    std::vector<float> v(128, 0.0f);
    std::vector<int16_t> b(128, -1);
    fltdb(128, v.data(), b.data());
    // Heights are relative, so when all bins sit on the same floor each is 0 dB below the
    // strongest: silence shows as full height, not as zero.
    for (int k = 0; k < 64; ++k) EXPECT_EQ(b[k], 310) << k;
}

// The whole recomputation for an impulse (L = 1): a flat spectrum.
TEST(RealPath, ImpulseGivesFlatSpectrum) {
    for (int16_t setting = 1; setting <= 3; ++setting) {
        for (const auto len : kLengths) {
            SCOPED_TRACE(testing::Message() << "setting " << setting << " n " << len.n);
            FltWin cache;
            std::vector<float> v(1024, 0.0f);
            v[0] = 0.37f;
            // The data length is 1 while the transform length is len.n; the zeros behind the
            // impulse act as padding.
            fltwin(cache, setting, 1, v.data());
            fltfft(v.data(), len.n, len.log2n);
            std::vector<int16_t> b(1024, -1);
            fltdb(len.n, v.data(), b.data());
            for (int k = 0; k < len.n / 2; ++k) ASSERT_EQ(b[k], 310) << k;
        }
    }
}

}  // namespace
}  // namespace tarvo
