// Waveform heights and the trigger.
#include "core/wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tarvo {
namespace {

TEST(Wave, SampleToHeight) {
    // Integer division truncates towards zero before the centre 200 is added: -91 / 90 is -1,
    // height 199, while -89 / 90 is 0, height 200. -32768 gives -364, so -164, which the limit
    // raises to 0.
    const int16_t cases[][2] = {
        {-32768, 0}, {-18000, 0}, {-17999, 1}, {-91, 199}, {-89, 200}, {0, 200},
        {89, 200},   {90, 201},   {17999, 399}, {18000, 400}, {32767, 400},
    };
    for (const auto& c : cases) {
        int16_t b[1024];
        std::fill(std::begin(b), std::end(b), c[0]);
        // -1 is never a result of wavcnv, so the check for 0 shows that start was written.
        int16_t start = -1;
        wavcnv(b, start);
        EXPECT_EQ(b[0], c[1]) << "sample " << c[0];
        EXPECT_EQ(b[1023], c[1]) << "sample " << c[0];
        EXPECT_EQ(start, 0) << "a constant never crosses";
    }
}

// The trigger is the first of the first 512 positions that start two
// samples below height 100 followed by two above.
TEST(Wave, Trigger) {
    struct Case {
        const char* what;
        int at;           // first of the pattern, -1 for none
        int16_t pat[4];   // heights at at..at+3 (others 50)
        int16_t want;
    };
    // A match at 511 reads heights up to index 514; a pattern at 512 lies beyond the search, so
    // start stays 0.
    const Case cases[] = {
        {"crossing at 37", 37, {90, 99, 101, 150}, 37},
        {"at the start", 0, {0, 0, 400, 400}, 0},
        {"last place looked at", 511, {99, 99, 101, 101}, 511},
        {"one too far", 512, {99, 99, 101, 101}, 0},
        {"one above only", 37, {50, 99, 101, 50}, 0},
        {"equal to 100 is not above", 37, {99, 99, 100, 101}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int16_t b[1024];
        for (int i = 0; i < 1024; ++i) b[i] = 50 * 90 - 200 * 90;  // height 50
        // The inverse of the conversion, in exact multiples of 90 so that truncation shifts
        // nothing: height 101 is stored as -8910, and -99 + 200 gives 101 again.
        for (int j = 0; j < 4; ++j) b[c.at + j] = static_cast<int16_t>((c.pat[j] - 200) * 90);
        int16_t start = -1;
        wavcnv(b, start);
        EXPECT_EQ(start, c.want);
    }
}

TEST(Wave, LargeSineStartsAtUpwardCrossing) {
    // Heights swing between about 23 and 377. The block begins just above the centre and rising,
    // so the trace must first dip below 100; heights 84, 93, 103, 112 from index 83 make the
    // match.
    int16_t b[1024];
    for (int i = 0; i < 1024; ++i)
        b[i] = static_cast<int16_t>(std::lround(16000.0 * std::sin(2 * std::numbers::pi * (i + 100) / 97.0)));
    int16_t start = -1;
    wavcnv(b, start);
    ASSERT_GT(start, 0);
    ASSERT_LT(start, 512);
    EXPECT_LT(b[start], 100);
    EXPECT_LT(b[start + 1], 100);
    EXPECT_GT(b[start + 2], 100);
    EXPECT_GT(b[start + 3], 100);
    EXPECT_LT(start, 97) << "the first crossing, within one period";
}

TEST(Wave, RealValuesScaledByPeak) {
    float r[1024] = {};
    r[0] = -4.0f;
    r[1] = 4.0f;
    r[2] = 1.0f;
    r[3] = -1.0f;
    // 0.03 * 100 / 4 + 200 is 200.75, cut to 200: here the centre is added before truncating.
    r[4] = 0.03f;
    int16_t b[1024];
    float peak = 0.0f;
    int16_t start = -1;
    relcnv(r, b, peak, start);
    EXPECT_EQ(peak, 4.0f);
    EXPECT_EQ(start, 0);
    const int16_t want[] = {100, 300, 225, 175, 200, 200};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i], want[i]) << i;
}

TEST(Wave, RealZerosGiveCentreLine) {
    float r[1024] = {};
    int16_t b[1024];
    // A negative start value, which no largest magnitude can equal, shows that peak is reset.
    float peak = -1.0f;
    int16_t start = -1;
    relcnv(r, b, peak, start);
    EXPECT_EQ(peak, 0.0f);
    for (int16_t h : b) ASSERT_EQ(h, 200);
}

}  // namespace
}  // namespace tarvo
