// Resolution label, axis labels, status panel, banner and marker readout.
// Drawn text is checked against the same text written by gtext on a
// second machine.
#include "core/panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/video.h"
#include "platform/pc.h"
#include "testing/headless.h"
#include "testing/pixel.h"

namespace tarvo {
namespace {

TEST(Reslbl, Examples) {
    struct Case {
        int32_t srate;
        int16_t n;
        const char* want;
    };
    const Case cases[] = {
        {6000, 1024, " 5.9 Hz "}, {6000, 512, "11.7 Hz "}, {6000, 256, "23.4 Hz "},
        {6000, 128, "46.9 Hz "},  {6000, 64, "93.8 Hz "},  {20000, 128, " 156 Hz "},
        {30000, 256, " 117 Hz "}, {80000, 64, " 1.3 kHz"}, {31, 64, "  .5 Hz "},
        {6390, 64, "99.8 Hz "},   {6399, 64, "**** Hz "},  {6400, 64, " 100 Hz "},
        {63999, 64, " 999 Hz "},  {64000, 64, " 1.0 kHz"}, {6396800, 64, "**** kHz"},
        {6396799, 64, "99.9 kHz"}, {0, 64, "  .0 Hz "},   {-6000, 1024, "-5.9 Hz "},
        {-64000, 64, "**** Hz "},
    };
    for (const Case& c : cases) {
        char out[10];
        reslbl(c.srate, c.n, out);
        EXPECT_STREQ(out, c.want) << c.srate << " / " << c.n;
    }
}

TEST(Banner, LinesAre41Characters) {
    EXPECT_EQ(std::string(title).size() + 1 + std::string(version).size() + 1, 41u);
    EXPECT_EQ(std::string(notic1).size(), 41u);
    EXPECT_EQ(std::string(notic2).size(), 41u);
}

// The banner's counter: a step a frame headless, at most one each 100 ms
// in a window however fast the frames come.
TEST(Banner, CounterSteps) {
    using namespace std::chrono_literals;
    const auto t0 = std::chrono::steady_clock::now();
    struct Step {
        bool window;
        std::chrono::milliseconds at;  // after t0
        int16_t nframe;                // after the step
    };
    const Step steps[] = {
        {true, 0ms, 2},    {true, 16ms, 2},  {true, 99ms, 2},  {true, 100ms, 3}, {true, 150ms, 3},
        {true, 199ms, 3},  {true, 200ms, 4}, {true, 700ms, 5}, {true, 701ms, 5}, {false, 701ms, 6},
        {false, 701ms, 7}, {false, 702ms, 8}, {true, 750ms, 8}, {true, 800ms, 9},
    };
    Work w;
    for (const Step& st : steps) {
        SCOPED_TRACE(std::string(st.window ? "window " : "headless ") + std::to_string(st.at.count()) + " ms");
        bantik(w, st.window, t0 + st.at);
        EXPECT_EQ(w.nframe, st.nframe);
    }
    // Headless the counter wraps at 32767, as before.
    w.nframe = 32767;
    bantik(w, false, t0);
    EXPECT_EQ(w.nframe, -32768);
}

// Two headless EGA machines: a is drawn by the code under test, b by the
// test with gtext alone.
class Text : public ::testing::Test {
protected:
    using Screen = tst::Screen;
    void open(Screen& s, bool cga) {
        std::string err;
        ASSERT_TRUE(tst::scropen(s, tst::quiet(), err)) << err;
        tst::scrini(s, cga ? 1 : 0);
    }
    void reopen(bool cga) {
        TearDown();
        open(a, cga);
        open(b, cga);
    }
    void SetUp() override {
        open(a, false);
        open(b, false);
    }
    void TearDown() override {
        a.pc.reset();
        b.pc.reset();
    }
    bool same() { return tst::fbytes(a.v) == tst::fbytes(b.v); }
    void put(int16_t col, int16_t row, int k, const char* text) { gtext(b.v, col, row, uicolr[k], text); }
    // The loop's state with a button held at pixel (x, y) of screen a.
    Work held(int16_t x, int16_t y) {
        Work w;
        w.cellw = a.cellw;
        w.cellh = a.cellh;
        w.ms.state = 1;
        w.ms.x = x;
        w.ms.y = y;
        return w;
    }

    Screen a, b;
};

TEST_F(Text, AxisLabels) {
    frqlbl(a.v, 1, 4, 0, 3000);
    gtext(b.v, 3, 24, 4, "     0 Hz");
    gtext(b.v, 67, 24, 4, "  3000 Hz");
    EXPECT_TRUE(same());

    reopen(false);
    frqlbl(a.v, 3, 4, 0, 3000);
    gtext(b.v, 3, 24, 4, "  3000 Hz");
    gtext(b.v, 67, 24, 4, "     0 Hz");
    EXPECT_TRUE(same()) << "exchanged in the cepstrum";

    // Exclusive-or: a second drawing removes the labels.
    reopen(false);
    frqlbl(a.v, 1, 4 + 128, 0, 40000);
    frqlbl(a.v, 1, 4 + 128, 0, 40000);
    EXPECT_TRUE(same());
}

TEST_F(Text, DefaultPanel) {
    AnalyzerSettings s;
    drwpnl(a.v, s);
    put(0, 0, 10, "Sig Src");
    put(0, 1, 2, "DemoData");
    put(0, 3, 10, "Function");
    put(0, 4, 2, "Spectrum");
    put(0, 6, 10, "Frq Res");
    put(0, 7, 2, " 5.9 Hz ");
    put(0, 8, 2, "1024 Pts");
    put(0, 11, 10, "Wdw:");
    put(4, 11, 2, "Blck");
    put(0, 12, 10, "Avg:");
    put(4, 12, 2, "off");
    put(0, 13, 10, "Hld:");
    put(4, 13, 2, "off");
    put(0, 14, 10, "scL:");
    put(4, 14, 2, "10db");
    put(0, 15, 10, "Grat:");
    put(5, 15, 2, "grid");
    put(0, 21, 10, " HELP ");
    put(0, 23, 10, " EXIT ");
    EXPECT_TRUE(same());
}

// A new resolution value covers the old one completely.
TEST_F(Text, ResolutionRedraw) {
    AnalyzerSettings s;
    drwpnl(a.v, s);
    drwres(a.v, 6000, 5);
    s.jres = 5;
    drwpnl(b.v, s);
    EXPECT_TRUE(same());
}

TEST_F(Text, BannerSequence) {
    struct Step {
        int16_t frame;
        const char* shows;  // nullptr: unchanged
    };
    const char* const title = "title";
    const Step steps[] = {{1, title}, {2, nullptr}, {34, nullptr}, {35, notic1}, {36, nullptr},
                          {40, notic2}, {41, nullptr}, {45, title}, {46, nullptr}, {-32768, nullptr},
                          {0, nullptr}};
    for (const Step& st : steps) {
        SCOPED_TRACE("frame " + std::to_string(st.frame));
        banner(a.v, st.frame);
        if (st.shows == title) {
            put(20, 0, 12, "ORBEL's Real-Time Spectrum Analyzer");
            gtext(b.v, 55, 0, uicolr[4], "[");
            gtext(b.v, 56, 0, uicolr[12], "0.97");
            gtext(b.v, 60, 0, uicolr[4], "]");
        } else if (st.shows) {
            put(20, 0, 12, st.shows);
        }
        EXPECT_TRUE(same());
    }
}

// The readout from the pointer position the command stage left (no
// mouse driver, so nothing overrides it).
TEST_F(Text, MarkerReadout) {
    struct Case {
        int16_t jfun;
        int16_t x, y;
        int32_t srate;
        const char* freq;  // row 18; nullptr: no readout
        const char* level; // row 19
        int32_t hz;
    };
    const Case cases[] = {
        {1, 328, 160, 6000, "1500 Hz", "-40 db", 1500},
        {3, 328, 160, 6000, "1500 Hz", "-40 db", 1500},
        {1, 72, 0, 6000, "0 Hz", "-0 db", 0},
        {3, 72, 0, 6000, "3000 Hz", "-0 db", 3000},
        {1, 583, 335, 40000, "19960Hz", "-83 db", 19960},
        {1, 328, 160, 40000, "10000Hz", "-40 db", 10000},
        // Rates up to 1 000 000: five digits and Hz below 100 kHz, whole
        // kHz from there (no wrap at 65536).
        {1, 583, 160, 200000, "99804Hz", "-40 db", 99804},
        {3, 72, 160, 200000, "100 kHz", "-40 db", 100000},
        {3, 73, 160, 200000, "99805Hz", "-40 db", 99805},
        {1, 328, 160, 1000000, "250 kHz", "-40 db", 250000},
        {1, 583, 160, 1000000, "499 kHz", "-40 db", 499023},
        {3, 72, 160, 1000000, "500 kHz", "-40 db", 500000},
        {1, 140, 160, 1000000, "66406Hz", "-40 db", 66406},
        {2, 328, 160, 6000, nullptr, nullptr, 0},
        {1, 71, 160, 6000, nullptr, nullptr, 0},   // column 8: the panel side
        {1, 584, 160, 6000, nullptr, nullptr, 0},  // column 73
        {1, 328, 336, 6000, nullptr, nullptr, 0},  // row 24: the axis labels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("jfun " + std::to_string(c.jfun) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        reopen(false);
        Work w = held(c.x, c.y);
        rdout(a.v, w, c.jfun, c.srate);
        if (c.freq) {
            put(0, 18, 12, c.freq);
            put(0, 19, 12, c.level);
            EXPECT_EQ(w.rdcol, 0);
            EXPECT_EQ(w.mfreq, c.hz);
        } else {
            EXPECT_EQ(w.rdcol, -1);
        }
        EXPECT_TRUE(same());
    }
}

TEST_F(Text, ReadoutRemovedOutsidePlot) {
    Work w = held(328, 160);
    rdout(a.v, w, 1, 6000);
    ASSERT_EQ(w.rdcol, 0);
    w.ms.state = 0;
    w.ms.x = -1;  // no press this frame, no button held
    rdout(a.v, w, 1, 6000);
    EXPECT_EQ(w.rdcol, -1);
    put(0, 18, 12, "       ");
    put(0, 19, 12, "       ");
    EXPECT_TRUE(same());
    EXPECT_FALSE(w.ms.inplot);
}

TEST_F(Text, ReadoutLevelOnCga) {
    reopen(true);
    ASSERT_EQ(a.cellh, 8);
    Work w = held(328, 80);
    rdout(a.v, w, 1, 6000);
    EXPECT_EQ(w.mlevel, 40);
    EXPECT_EQ(w.ppdb, 2);
    put(0, 18, 12, "1500 Hz");
    put(0, 19, 12, "-40 db");
    EXPECT_TRUE(same());
}

}  // namespace
}  // namespace tarvo
