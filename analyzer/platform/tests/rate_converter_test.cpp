// The capture's rate conversion straight through its record: a pure tone
// converted between rates of the board's range (and the sound servers'
// own) stays pure from the first block handed on, and the converter's
// buffers are bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/rate_converter.h"
#include "testing/spurs.h"

namespace tarvo {
namespace {

constexpr int points = 1024;

// Device rate x board rate, up and down, the board's extremes among them.
// The tone lies on a column of the board's spectrum (so that the window
// itself leaks nothing above -120 dB), below 0.45 of both rates.
TEST(RateConverter, PureToneStaysPureFromTheFirstBlock) {
    struct Case {
        double dev, brd;
        int col;  // the tone's column at the board's rate
    };
    const Case cases[] = {
        {8000, 4000, 301},  {8000, 4001.28, 256}, {48000, 8000, 307},  {44100, 8000, 173}, {48000, 96, 307},
        {44100, 96, 101},   {80000, 96, 211},     {48000, 80128.2, 151}, {44100, 80000, 97}, {8000, 44100, 55},
        {11025, 48000, 71}, {96, 32000, 1},       {96, 97, 305},       {97, 96, 307},      {48000, 44100, 307},
        {44100, 48000, 283}, {80000, 79999, 401}, {22050, 6000, 123},
    };
    double worst = -400.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dev << " -> " << c.brd);
        const double hz = c.col * c.brd / points;
        ASSERT_LT(hz, 0.45 * std::min(c.dev, c.brd));
        Ratecv cv;
        std::string err;
        const int chunk = rcchunk(c.dev);
        ASSERT_TRUE(rcopen(cv, c.dev, c.brd, chunk, err)) << err;
        EXPECT_GT(cv.skip, 0);
        tst::Tone d{c.dev, hz};
        std::vector<int16_t> got, in(static_cast<size_t>(chunk));
        // The first block handed on, and one a whole block later.
        while (got.size() < 3 * points) {
            d.next(in.data(), chunk);
            ASSERT_TRUE(rcrun(cv, in.data(), chunk, tst::collect, &got));
        }
        for (int start : {0, 2 * points}) {
            SCOPED_TRACE(start);
            const tst::Spurs s = tst::spurs(got.data() + start);
            EXPECT_EQ(s.peak, c.col);
            EXPECT_LT(s.worst, -100.0);
            worst = std::max(worst, s.worst);
        }
        rcfree(cv);
    }
    RecordProperty("worst_spur_db", std::to_string(worst));
}

// What comes out follows what went in at the ratio of the rates: after
// its start, as many samples as the rates say, within what the converter
// holds (its delay, which varies with its bursts of output); a chunk given in pieces
// of any size converts to the same samples as given whole, also where one
// chunk gives more than one hand-over's worth (96 to 32000).
TEST(RateConverter, CountsFollowTheRatesAndPiecesDoNotMatter) {
    struct Case {
        double dev, brd;
    };
    for (const Case& c : {Case{48000, 8000}, Case{8000, 44100}, Case{44100, 6000}, Case{96, 32000}}) {
        SCOPED_TRACE(testing::Message() << c.dev << " -> " << c.brd);
        const int chunk = rcchunk(c.dev);
        Ratecv a, b;
        std::string err;
        ASSERT_TRUE(rcopen(a, c.dev, c.brd, chunk, err)) << err;
        ASSERT_TRUE(rcopen(b, c.dev, c.brd, chunk, err)) << err;
        const int64_t skip = a.skip;
        const double delay = a.delay;
        tst::Tone d{c.dev, 0.1 * std::min(c.dev, c.brd)};
        std::vector<int16_t> whole, pieces, in(static_cast<size_t>(chunk));
        const int64_t total = 2000 * static_cast<int64_t>(chunk);
        for (int64_t fed = 0; fed < total; fed += chunk) {
            d.next(in.data(), chunk);
            ASSERT_TRUE(rcrun(a, in.data(), chunk, tst::collect, &whole));
            for (int off = 0, len = 1; off < chunk; off += len, len = len * 3 % 37 + 1)
                ASSERT_TRUE(rcrun(b, in.data() + off, std::min(len, chunk - off), tst::collect, &pieces));
        }
        const double want = static_cast<double>(total) * c.brd / c.dev - static_cast<double>(skip);
        EXPECT_LE(static_cast<double>(whole.size()), want + rcbuf);
        EXPECT_GE(static_cast<double>(whole.size()), want - 2 * delay - rcbuf);
        const size_t n = std::min(whole.size(), pieces.size());
        ASSERT_GT(n, 1000u);
        EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + static_cast<long>(n), pieces.begin()));
        EXPECT_GT(rclag(a), 0.0);
        rcfree(a);
        rcfree(b);
        EXPECT_EQ(rclag(a), 0.0);
        EXPECT_FALSE(rcrun(a, in.data(), chunk, tst::collect, &whole));
    }
}

// Rates it cannot convert between, and chunks it does not take, are
// refused with the reason; the record then converts nothing.
TEST(RateConverter, RefusesWhatItCannotConvert) {
    struct Case {
        double from, to;
        int chunk;
    };
    for (const Case& c : {Case{0, 8000, 64}, Case{8000, -1, 64}, Case{8000, 4000, 0}, Case{8000, 4000, rcmaxin + 1},
                          Case{NAN, 4000, 64}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " by " << c.chunk);
        Ratecv cv;
        std::string err;
        EXPECT_FALSE(rcopen(cv, c.from, c.to, c.chunk, err));
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(cv.sx, nullptr);
    }
}

}  // namespace
}  // namespace tarvo
