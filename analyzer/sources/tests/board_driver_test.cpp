// The board driver against the emulated board, seen on the board's bus:
// the set-up's writes in order, a block too long, a missing board, two
// acquisitions; and the limit of a start-up rate.
#include "sources/board_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "testing/headless.h"

namespace tarvo {
namespace {

tst::PcPtr machine(const char* feed) {
    PcConfig cfg = tst::quiet();
    cfg.board = feed;
    std::string err;
    tst::PcPtr pc = tst::hlopen(cfg, err);
    if (!pc) ADD_FAILURE() << err;
    return pc;
}

// The bus since the last call, one word an access ("out 307 34", "in
// 300", "rd 0800"), runs of window accesses of one kind as "rd*N" and
// "wr*N" with the first offset.
std::string bus(Pc& pc) {
    static Busop ops[4096];
    const int n = pcbus(pc, ops, 4096);
    std::string s;
    char w[32];
    for (int i = 0; i < n;) {
        const Busop& o = ops[i];
        if (o.kind == Busop::rd || o.kind == Busop::wr) {
            int j = i;
            while (j < n && ops[j].kind == o.kind) ++j;
            std::snprintf(w, sizeof w, "%s%04X*%d ", o.kind == Busop::rd ? "rd" : "wr", o.addr, j - i);
            i = j;
        } else {
            if (o.kind == Busop::out) std::snprintf(w, sizeof w, "out %03X %02X ", o.addr, o.value);
            else std::snprintf(w, sizeof w, "in %03X ", o.addr);
            ++i;
        }
        s += w;
    }
    return s;
}

TEST(Adcsig, SetupWritesTheTimerInOrder) {
    tst::PcPtr pc = machine("tone:1000");
    ASSERT_TRUE(pc);
    Board b;
    int16_t d = 1042;
    EXPECT_EQ(adcsig(b, *pc, -1, &d), 0);
    EXPECT_EQ(b.divsr, 1042);
    EXPECT_EQ(bus(*pc), "out 307 34 out 304 12 out 304 04 out 307 B4 out 306 12 out 306 04 ");
    // At any time, also without a board.
    pc = machine("none");
    d = static_cast<int16_t>(65104);
    EXPECT_EQ(adcsig(b, *pc, -1, &d), 0);
    EXPECT_EQ(b.divsr, 65104);
    EXPECT_EQ(bus(*pc), "out 307 34 out 304 50 out 304 FE out 307 B4 out 306 50 out 306 FE ");
}

TEST(Adcsig, BlockTooLongTouchesNothing) {
    for (const char* feed : {"tone:1000", "none"}) {
        SCOPED_TRACE(feed);
        tst::PcPtr pc = machine(feed);
        ASSERT_TRUE(pc);
        Board b;
        std::vector<int16_t> buf(1100, 7);
        EXPECT_EQ(adcsig(b, *pc, 1025, buf.data()), 1);
        EXPECT_EQ(bus(*pc), "");
        EXPECT_EQ(buf, std::vector<int16_t>(1100, 7));
        EXPECT_FALSE(b.init);
    }
}

// No board: the first acquisition's pattern test fails (status 2), and
// later ones return 2 at once without waiting on the board.
TEST(Adcsig, MissingBoard) {
    tst::PcPtr pc = machine("none");
    ASSERT_TRUE(pc);
    Board b;
    std::vector<int16_t> buf(512, 7);
    EXPECT_EQ(adcsig(b, *pc, 512, buf.data()), 2);
    EXPECT_EQ(bus(*pc).rfind("in 307 wr0000*120 rd0000*", 0), 0u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(adcsig(b, *pc, 512, buf.data()), 2);
        EXPECT_EQ(bus(*pc), "");
    }
    EXPECT_EQ(buf, std::vector<int16_t>(512, 7));
}

// Two acquisitions of 512: the first tests the memory, loads the timer,
// starts a block and waits for it; each then copies the block, starts
// the next and returns. The second call hands out the block the first
// one started: the tone goes on where the first block ended.
TEST(Adcsig, TwoAcquisitionsOf512) {
    tst::PcPtr pc = machine("tone:1000:1");
    ASSERT_TRUE(pc);
    Board b;
    int16_t d = 1042;
    adcsig(b, *pc, -1, &d);
    (void)bus(*pc);
    std::vector<int16_t> buf(1024, 7);
    EXPECT_EQ(adcsig(b, *pc, 512, buf.data()), 0);
    const std::string copy = "in 300 in 307 rd0800*1024 out 300 00 out 301 02 in 306 ";
    EXPECT_EQ(bus(*pc), "in 307 wr0000*120 rd0000*120 out 307 34 out 304 12 out 304 04 out 307 B4 out 306 12 "
                        "out 306 04 out 300 00 out 301 02 in 306 " + copy);
    std::vector<int16_t> next(1024, 7);
    EXPECT_EQ(adcsig(b, *pc, 512, next.data()), 0);
    EXPECT_EQ(bus(*pc), copy);
    const double hz = 6250000.0 / 1042;
    for (int i = 0; i < 1024; ++i) {
        SCOPED_TRACE(i);
        const int16_t want = static_cast<int16_t>(std::lround(16383 * std::sin(6.283185307179586 * 1000 * i / hz)));
        EXPECT_NEAR(i < 512 ? buf[i] : next[i - 512], want, 1);
    }
    EXPECT_EQ(buf[512], 7);
}

TEST(Adclim, StartupRateOutsideTheBoardsRange) {
    struct Case {
        int32_t rate, want;
        const char* says;
    };
    const Case cases[] = {
        {96, 96, ""},
        {80000, 80000, ""},
        {6000, 6000, ""},
        {95, 96, "?sample rate 95 is outside the board's 96..80000 samples/s; 96 is used\n"},
        {80001, 80000, "?sample rate 80001 is outside the board's 96..80000 samples/s; 80000 is used\n"},
        {1, 96, "?sample rate 1 is outside the board's 96..80000 samples/s; 96 is used\n"},
        {1000000, 80000, "?sample rate 1000000 is outside the board's 96..80000 samples/s; 80000 is used\n"},
    };
    tst::PcPtr pc = machine("none");
    ASSERT_TRUE(pc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        testing::internal::CaptureStdout();
        EXPECT_EQ(adclim(*pc, c.rate), c.want);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.says);
    }
}

}  // namespace
}  // namespace tarvo
