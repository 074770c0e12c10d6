// The constant tables: the stated entries of the sine and window tables
// and the telling rows of the log table.
#include <gtest/gtest.h>

#include "dsp/detail.h"

namespace tarvo {
namespace {

// The sine table holds half a turn in steps of 2 pi / 1024: entry 128 is an eighth turn, 256 the
// peak, and 511 mirrors entry 1. The window tables hold just the rising half.
TEST(Tables, SineAndWindowEntries) {
    const auto& t = detail::tables();
    struct Case { const char* what; const int16_t* table; int j; int16_t value; };
    const Case cases[] = {
        {"sine", t.sine, 0, 0},        {"sine", t.sine, 1, 201},
        {"sine", t.sine, 128, 23170},  {"sine", t.sine, 256, 32767},
        {"sine", t.sine, 511, 201},
        {"hamming", t.hamming, 0, 2621},   {"hamming", t.hamming, 1, 2622},
        {"hamming", t.hamming, 511, 32767},
        {"blackman", t.blackman, 0, 225},  {"blackman", t.blackman, 1, 226},
        {"blackman", t.blackman, 511, 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + "[" + std::to_string(c.j) + "]");
        EXPECT_EQ(c.table[c.j], c.value);
    }
}

TEST(Tables, WindowsRiseToTheMiddle) {
    const auto& t = detail::tables();
    for (int j = 1; j < 512; ++j) {
        // Equal neighbours are allowed, since close to the flat top two steps can round to the
        // same integer.
        EXPECT_GE(t.hamming[j], t.hamming[j - 1]) << j;
        EXPECT_GE(t.blackman[j], t.blackman[j - 1]) << j;
    }
}

TEST(Tables, LogTableRows) {
    const int16_t* logt = detail::tables().logt;
    struct Case { int m; int16_t t; };
    // Rows follow 40 log10(256 / m), rounded: m = 16 gives 48.16, so 48. Rows 0 and 1 repeat row
    // 2, which keeps the logarithm of zero out of the table.
    const Case rows[] = {{0, 84}, {1, 84}, {2, 84}, {3, 77},   {4, 72},   {7, 62},  {16, 48},
                         {32, 36}, {64, 24}, {99, 16}, {128, 12}, {192, 5}, {200, 4}, {255, 0}};
    for (const auto& r : rows) EXPECT_EQ(logt[r.m], r.t) << "m = " << r.m;
    // Entries are subtracted in forming a height, so they must not rise with m, or a stronger bin
    // could be drawn lower.
    for (int m = 3; m < 256; ++m) EXPECT_LE(logt[m], logt[m - 1]) << m;
}

}  // namespace
}  // namespace tarvo
