// Trace plotting, max hold and the graticule, read back pixel by pixel.
#include "display/plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "display/video.h"
#include "platform/pc.h"
#include "testing/headless.h"
#include "testing/pixel.h"
#include "testing/trace_model.h"

namespace tarvo {
namespace {

constexpr int plotx = 72;  // pixel x of plot column 0

// A headless machine in the mode the test asks for; pix() reads a pixel
// value back (EGA: the four plane bits; CGA: 0 or 1).
class Plot : public ::testing::Test {
protected:
    void open(bool cga) {
        std::string err;
        ASSERT_TRUE(tst::scropen(s, tst::quiet(), err)) << err;
        const int16_t adapter = tst::scrini(s, cga ? 1 : 0);
        ASSERT_EQ(adapter, cga ? 1 : 2);
        rows = cga ? 200 : 350;
    }
    void SetUp() override { open(false); }
    void TearDown() override { s.pc.reset(); }

    int pix(int x, int y) { return tst::pixel(v, x, y); }
    // Rows of column x whose pixel has plane bit `bit` set.
    std::vector<int> lit(int x, int bit) {
        std::vector<int> r;
        for (int y = 0; y < rows; ++y)
            if (pix(x, y) & bit) r.push_back(y);
        return r;
    }
    static int egarow(int h) { return h <= 349 ? 349 - h : 0; }

    void live(const int16_t* h, int16_t count) {
        planes(v, 0x0102);
        plotrc(v, *t, h, count);
    }
    void hold() {
        planes(v, 0x0001);
        maxhld(v, *t);
    }

    tst::Screen s;
    Video& v = s.v;
    std::unique_ptr<Trace> t = std::make_unique<Trace>();
    int rows = 350;
};

// Each of count heights fills 512 / count columns, one pixel per column
// in the live plane only; heights beyond count are ignored.
TEST_F(Plot, StretchesCountOver512Columns) {
    for (int16_t count : {int16_t{512}, int16_t{256}, int16_t{128}, int16_t{64}, int16_t{32}}) {
        SCOPED_TRACE("count " + std::to_string(count));
        int16_t h[512];
        for (int i = 0; i < 512; ++i) h[i] = static_cast<int16_t>(i < count ? (i * 7) % 401 : 399);
        live(h, count);
        const int f = 512 / count;
        for (int p = 0; p < 512; p += 5) {
            const std::vector<int> want{egarow(h[p / f])};
            ASSERT_EQ(lit(plotx + p, 2), want) << "column " << p;
            ASSERT_TRUE(lit(plotx + p, 1 | 4 | 8).empty());
        }
    }
}

TEST_F(Plot, NewTraceReplacesOld) {
    int16_t a[512], b[512];
    for (int i = 0; i < 512; ++i) {
        a[i] = static_cast<int16_t>(100 + i % 50);
        b[i] = i % 2 ? a[i] : static_cast<int16_t>(300 - i % 40);  // odd columns unchanged
    }
    live(a, 512);
    live(b, 512);
    for (int p = 0; p < 512; ++p) {
        const std::vector<int> want{egarow(b[p])};
        ASSERT_EQ(lit(plotx + p, 2), want) << "column " << p;
    }
    EXPECT_TRUE(lit(plotx - 1, 2).empty());
    EXPECT_TRUE(lit(plotx + 512, 2).empty());
}

// Heights above the top all land on row 0; out-of-range ones are limited.
TEST_F(Plot, HeightsAtAndBeyondTheEnds) {
    int16_t h[512];
    const int16_t cases[][2] = {{0, 349}, {349, 0}, {350, 0}, {400, 0}, {-5, 349}, {999, 0}};
    for (int i = 0; i < 512; ++i) h[i] = cases[i % 6][0];
    live(h, 512);
    for (int p = 0; p < 6; ++p) {
        const std::vector<int> want{cases[p][1]};
        EXPECT_EQ(lit(plotx + p, 2), want) << "height " << cases[p][0];
    }
}

// Falling frames leave the held trace at the highest heights; clrtrc
// removes both traces and the next hold starts from zero.
TEST_F(Plot, MaxHoldKeepsHighestAndClears) {
    int16_t h[512];
    for (int16_t level : {int16_t{300}, int16_t{250}, int16_t{120}}) {
        for (int i = 0; i < 512; ++i) h[i] = static_cast<int16_t>(level + (i % 3 == 0 ? 20 : 0));
        live(h, 512);
        hold();
    }
    for (int p = 0; p < 512; p += 7) {
        const std::vector<int> held{egarow(300 + (p % 3 == 0 ? 20 : 0))};
        const std::vector<int> now{egarow(120 + (p % 3 == 0 ? 20 : 0))};
        ASSERT_EQ(lit(plotx + p, 1), held) << "column " << p;
        ASSERT_EQ(lit(plotx + p, 2), now) << "column " << p;
    }
    clrtrc(v, *t);
    for (int p = 0; p < 512; p += 7) ASSERT_TRUE(lit(plotx + p, 1 | 2).empty()) << "column " << p;
    for (int i = 0; i < 512; ++i) h[i] = 60;
    live(h, 512);
    hold();
    const std::vector<int> want{egarow(60)};
    EXPECT_EQ(lit(plotx + 10, 1), want);
    EXPECT_EQ(lit(plotx + 10, 2), want);
}

// The pixel accesses of drawing, one column after another: the old pixel
// cleared, then the new one set, by peekb and pokeb.
struct Bytewise {
    int16_t shown[512] = {}, held[512] = {};
    static void rmw(Video& v, int16_t h, int p, bool set) {
        const auto a = static_cast<uint16_t>(v.rowtab[h] + 9 + p / 8);
        const auto bit = static_cast<uint8_t>(0x80 >> (p % 8));
        const uint8_t b = peekb(*v.pc, v.fbseg, a);
        pokeb(*v.pc, v.fbseg, a, static_cast<uint8_t>(set ? b | bit : b & ~bit));
    }
    void live(Video& v, const int16_t* h) {
        planes(v, 0x0102);
        for (int p = 0; p < 512; ++p) {
            rmw(v, shown[p], p, false);
            rmw(v, h[p], p, true);
            shown[p] = h[p];
        }
    }
    void hold(Video& v) {
        planes(v, 0x0001);
        for (int p = 0; p < 512; ++p)
            if (held[p] < shown[p]) {
                rmw(v, held[p], p, false);
                held[p] = shown[p];
                rmw(v, held[p], p, true);
            }
    }
};

// What the machine holds: the latches (stored by write mode 1 beyond the
// screen, then read from each plane) and every plane's bytes, or the CGA
// memory.
std::vector<uint8_t> contents(Video& v) {
    Pc& pc = *v.pc;
    std::vector<uint8_t> r;
    if (v.adapter != 2) {
        for (int a = 0; a < 16384; ++a) r.push_back(peekb(pc, v.fbseg, static_cast<uint16_t>(a)));
        return r;
    }
    outb(pc, 0x3CE, 5);
    outb(pc, 0x3CF, 1);
    planes(v, 0x000F);
    pokeb(pc, v.fbseg, 0xFFF0, 0);
    outb(pc, 0x3CE, 5);
    outb(pc, 0x3CF, 0);
    for (uint16_t p = 0; p < 4; ++p) {
        planes(v, static_cast<uint16_t>(p << 8 | 0x0F));
        r.push_back(peekb(pc, v.fbseg, 0xFFF0));
        for (int a = 0; a < 350 * 80; ++a) r.push_back(peekb(pc, v.fbseg, static_cast<uint16_t>(a)));
    }
    planes(v, 0x000F);
    return r;
}

// Random traces, smooth and ragged, over the graticule, live and held:
// the planes and latches (EGA) or the memory (CGA) come out as the
// column-by-column accesses leave them.
TEST(PlotOrder, LeavesTheMachineAsColumnByColumnAccess) {
    for (const bool cga : {false, true}) {
        SCOPED_TRACE(cga ? "CGA" : "EGA");
        tst::Screen a, b;
        std::string err;
        ASSERT_TRUE(tst::scropen(a, tst::quiet(), err)) << err;
        ASSERT_TRUE(tst::scropen(b, tst::quiet(), err)) << err;
        for (tst::Screen* s : {&a, &b}) {
            tst::scrini(*s, cga ? 1 : 0);
            gratic(s->v, 3);
        }
        auto t = std::make_unique<Trace>();
        Bytewise ref;
        std::mt19937 rng(99);
        int16_t h[512];
        for (int frame = 0; frame < 12; ++frame) {
            int16_t y = static_cast<int16_t>(rng() % 401);
            for (int16_t& x : h) {
                // Runs of equal heights, small steps and jumps.
                const unsigned k = rng() % 8;
                if (k >= 6) y = static_cast<int16_t>(rng() % 401);
                else if (k >= 3) y = static_cast<int16_t>(std::clamp(y + static_cast<int>(rng() % 5) - 2, 0, 400));
                x = y;
            }
            planes(a.v, 0x0102);
            plotrc(a.v, *t, h, 512);
            ref.live(b.v, h);
            if (frame % 3 != 2) {
                planes(a.v, 0x0001);
                maxhld(a.v, *t);
                ref.hold(b.v);
            }
            ASSERT_EQ(contents(a.v), contents(b.v)) << "frame " << frame;
        }
    }
}

// The graticule rows of heights 350, 310, ..., 30.
const int grows[9] = {0, 39, 79, 119, 159, 199, 239, 279, 319};
bool isgrow(int y) {
    for (int r : grows)
        if (r == y) return true;
    return false;
}

TEST_F(Plot, GraticuleStyles) {
    struct Case {
        int16_t style;
        int lit;  // graticule pixels on the screen
    };
    // dot: 4 + 4 ticks and 22 dots on each row; line: 512 a row; grid:
    // the lines plus 9 vertical lines over rows 1..335, less the crossings.
    const Case cases[] = {{0, 0}, {1, 9 * 30}, {2, 9 * 512}, {3, 9 * 512 + 9 * 335 - 2 * 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        gratic(v, c.style);
        int n = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) {
                const int px = pix(x, y);
                EXPECT_EQ(px & ~4, 0);
                n += px >> 2 & 1;
            }
        EXPECT_EQ(n, c.lit);
        gratic(v, c.style);
    }
}

TEST_F(Plot, SecondCallRemovesEveryStyle) {
    for (int16_t style = 0; style <= 3; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        gratic(v, style);
        gratic(v, style);
        for (int y = 0; y < 350; ++y)
            for (int x = 64; x < 592; ++x) ASSERT_EQ(pix(x, y), 0) << x << "," << y;
    }
}

TEST_F(Plot, DotStylePlaces) {
    gratic(v, 1);
    for (int y : {0, 159, 319}) {
        SCOPED_TRACE("row " + std::to_string(y));
        for (int x = 64; x < 592; ++x) {
            const bool tick = (x >= 68 && x <= 71) || (x >= 584 && x <= 587);
            const bool dot = x >= 75 && x <= 579 && (x - 75) % 24 == 0;
            ASSERT_EQ(pix(x, y), tick || dot ? 4 : 0) << "x " << x;
        }
    }
    EXPECT_EQ(pix(75, 1), 0);
}

// Grid: the 72 crossings below the top are background, the top line is
// whole, and the vertical lines end 16 rows below the lowest line.
TEST_F(Plot, GridCrossingsAndEnds) {
    gratic(v, 3);
    const int vx[9] = {72, 136, 200, 264, 328, 392, 456, 520, 583};
    int crossings = 0;
    for (int y : grows)
        for (int x : vx) {
            if (y == 0) {
                EXPECT_EQ(pix(x, y), 4) << "top line at x " << x;
            } else {
                EXPECT_EQ(pix(x, y), 0) << x << "," << y;
                ++crossings;
            }
        }
    EXPECT_EQ(crossings, 72);
    for (int x : vx) {
        EXPECT_EQ(pix(x, 1), 4);
        EXPECT_EQ(pix(x, 200), 4);
        EXPECT_EQ(pix(x, 335), 4);
        EXPECT_EQ(pix(x, 336), 0);
    }
    for (int x = 72; x <= 583; ++x) ASSERT_EQ(pix(x, 0), 4) << x;
    EXPECT_EQ(pix(73, 40), 0);
    EXPECT_FALSE(isgrow(40));
}

// From grid to line the way the graticule command does it: the old style
// again, then the new one.
TEST_F(Plot, GridToLineLeavesNineLines) {
    gratic(v, 3);
    gratic(v, 3);
    gratic(v, 2);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; x += 1) {
            const bool on = isgrow(y) && x >= 72 && x <= 583;
            ASSERT_EQ(pix(x, y), on ? 4 : 0) << x << "," << y;
        }
}

// Traces and graticule live in separate planes: erasing one keeps the other.
TEST_F(Plot, TracesLeaveGraticuleAlone) {
    gratic(v, 2);
    int16_t h[512];
    for (int i = 0; i < 512; ++i) h[i] = 310;  // on the line of row 39
    live(h, 512);
    hold();
    EXPECT_EQ(pix(100, 39), 4 | 2 | 1);
    clrtrc(v, *t);
    for (int x = 72; x <= 583; ++x) ASSERT_EQ(pix(x, 39), 4) << x;
}

// The run of a column from the heights of the column and of its right
// neighbour: column 2 i (height a) meets column 2 i + 1 (height b), and
// its run is rows first..last.
struct Pair {
    const char* what;
    int16_t a, b;
    int first, last;
};

// The joined style, on EGA (and on CGA in a fixture of its own below).
class Joined : public Plot {
protected:
    void SetUp() override {
        open(false);
        t->jtrc = 1;
    }
    // The frame buffer with the planes outside `keep` (a mask of plane
    // bits) zeroed.
    std::vector<uint8_t> only(int keep) {
        std::vector<uint8_t> fb = tst::fbytes(v);
        for (size_t i = 0; i < fb.size(); ++i)
            if (!(keep >> (i / 28000) & 1)) fb[i] = 0;
        return fb;
    }
    // The pairs set side by side (200 elsewhere), drawn, and each pair's
    // first column read back in plane bit `bit`.
    void pairs(const std::vector<Pair>& cases, int bit, const std::function<void(const int16_t*)>& draw) {
        int16_t h[512];
        for (int16_t& x : h) x = 200;
        for (size_t i = 0; i < cases.size(); ++i) {
            h[2 * i] = cases[i].a;
            h[2 * i + 1] = cases[i].b;
        }
        draw(h);
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].what);
            std::vector<int> want;
            for (int y = cases[i].first; y <= cases[i].last; ++y) want.push_back(y);
            EXPECT_EQ(lit(plotx + static_cast<int>(2 * i), bit), want);
        }
    }
};

TEST_F(Joined, RunFromItsOwnRowToNextToTheNeighbours) {
    const std::vector<Pair> cases = {
        {"level", 100, 100, 249, 249},
        {"one up: own row only", 100, 101, 249, 249},
        {"one down: own row only", 101, 100, 248, 248},
        {"three up: down to the row below the neighbour's", 100, 103, 247, 249},
        {"three down: from its row to above the neighbour's", 103, 100, 246, 248},
        {"bottom to top", 0, 400, 1, 349},
        {"top to bottom", 400, 0, 0, 348},
        {"beyond both ends, limited", -7, 999, 1, 349},
        {"349 and 400 share row 0", 349, 400, 0, 0},
        {"348 to 350: row 0 is the neighbour's", 348, 350, 1, 1},
        {"350 to 348", 350, 348, 0, 0},
    };
    pairs(cases, 2, [this](const int16_t* h) { live(h, 512); });
    // The held trace follows the same rule in plane 0.
    clrtrc(v, *t);
    pairs(cases, 1, [this](const int16_t* h) {
        live(h, 512);
        hold();
    });
}

// Column 511 has no right neighbour: its own row alone.
TEST_F(Joined, LastColumnAlone) {
    int16_t h[512];
    for (int i = 0; i < 512; ++i) h[i] = static_cast<int16_t>(i == 511 ? 0 : 300);
    live(h, 512);
    EXPECT_EQ(lit(plotx + 511, 2), std::vector<int>{349});
    std::vector<int> want;
    for (int y = 49; y <= 348; ++y) want.push_back(y);
    EXPECT_EQ(lit(plotx + 510, 2), want);
    EXPECT_TRUE(lit(plotx + 512, 2).empty());
    EXPECT_TRUE(lit(plotx - 1, 2).empty());
}

// Random frames, smooth and ragged, at every count, over the grid, live
// and held: after each frame the live plane holds exactly the runs of the
// heights drawn, the held plane those of the highest heights so far, and
// the graticule and text planes are as they were.
TEST_F(Joined, FramesLeaveExactlyTheRuns) {
    gratic(v, 3);
    gtext(v, 20, 0, uicolr[12], "a title over the plot");
    const std::vector<uint8_t> upper = only(4 | 8);
    tst::Trmodel m;
    trmnew(m, false, only(4 | 8));
    int16_t held[512] = {};
    std::mt19937 rng(7);
    const int16_t counts[] = {512, 512, 256, 128, 64, 32, 512, 512, 512, 512, 512, 512};
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        int16_t h[512];
        int16_t y = static_cast<int16_t>(rng() % 401);
        for (int16_t& x : h) {
            const unsigned k = rng() % 8;
            if (k >= 6 || frame == 11) y = static_cast<int16_t>(static_cast<int>(rng() % 421) - 10);
            else if (k >= 3) y = static_cast<int16_t>(std::clamp(y + static_cast<int>(rng() % 5) - 2, 0, 400));
            x = y;
        }
        const int count = counts[frame];
        live(h, static_cast<int16_t>(count));
        // What the model draws: each height over 512 / count columns, limited.
        int16_t drawn[512];
        for (int p = 0; p < 512; ++p)
            drawn[p] = static_cast<int16_t>(std::clamp(static_cast<int>(h[p / (512 / count)]), 0, 400));
        trmdrw(m, 1, drawn);
        if (frame % 4 != 3) {
            hold();
            for (int p = 0; p < 512; ++p) held[p] = std::max(held[p], drawn[p]);
            trmdrw(m, 0, held);
        }
        ASSERT_EQ(tst::fbytes(v), m.fb);
    }
    EXPECT_EQ(only(4 | 8), upper);
}

// Only the columns whose run changes are touched, and in those only the
// rows of the old and the new run: pixels put into the live plane beside
// the runs stay.
TEST_F(Joined, OnlyChangedRunsAreTouched) {
    int16_t a[512], b[512];
    for (int i = 0; i < 512; ++i) a[i] = b[i] = static_cast<int16_t>(100 + 3 * (i % 20));
    b[40] = 300;  // columns 39 and 40 change
    live(a, 512);
    const auto put = [this](int p, int y) {
        const auto off = static_cast<uint16_t>(80 * y + (plotx + p) / 8);
        planes(v, 0x0102);
        pokeb(*s.pc, v.fbseg, off, static_cast<uint8_t>(peekb(*s.pc, v.fbseg, off) | 0x80 >> (p % 8)));
        planes(v, 0x000F);
    };
    put(10, 20);   // unchanged column, away from its run
    put(41, 20);   // unchanged column
    put(40, 300);  // changed column, outside both runs
    live(b, 512);
    EXPECT_EQ(pix(plotx + 10, 20), 2);
    EXPECT_EQ(pix(plotx + 41, 20), 2);
    EXPECT_EQ(pix(plotx + 40, 300), 2);
    // Column 39 now rises to the row next to 300's, column 40 falls from
    // 300's row to the row next to that of column 41's height.
    std::vector<int> want39, want40;
    for (int y = egarow(300) + 1; y <= egarow(b[39]); ++y) want39.push_back(y);
    for (int y = egarow(300); y < egarow(b[41]); ++y) want40.push_back(y);
    want40.push_back(300);
    EXPECT_EQ(lit(plotx + 39, 2), want39);
    EXPECT_EQ(lit(plotx + 40, 2), want40);
}

// clrtrc removes every joined run of both traces and nothing of the
// graticule; drawing starts afresh after it, and the style may change
// there, either way.
TEST_F(Joined, ClearAndChangeOfStyle) {
    gratic(v, 2);
    const std::vector<uint8_t> grat = only(4 | 8);
    int16_t h[512];
    for (int i = 0; i < 512; ++i) h[i] = static_cast<int16_t>(i % 16 < 8 ? 30 : 330);
    live(h, 512);
    hold();
    ASSERT_EQ(lit(plotx + 7, 2).size(), 300u);
    ASSERT_EQ(lit(plotx + 7, 1).size(), 300u);
    clrtrc(v, *t);
    EXPECT_EQ(only(1 | 2), std::vector<uint8_t>(4 * 28000, 0));
    EXPECT_EQ(only(4 | 8), grat);
    for (int i = 0; i < 512; ++i) {
        EXPECT_EQ(t->shown[i], 0);
        EXPECT_EQ(t->held[i], 0);
    }

    for (int i = 0; i < 512; ++i) h[i] = static_cast<int16_t>(200 + i % 2);
    t->jtrc = 0;
    live(h, 512);
    EXPECT_EQ(lit(plotx + 6, 2), std::vector<int>{149});
    EXPECT_EQ(lit(plotx + 7, 2), std::vector<int>{148});
    clrtrc(v, *t);
    EXPECT_EQ(only(1 | 2), std::vector<uint8_t>(4 * 28000, 0));
    t->jtrc = 1;
    for (int i = 0; i < 512; ++i) h[i] = static_cast<int16_t>(i < 256 ? 100 : 110);
    live(h, 512);
    std::vector<int> step;
    for (int y = 240; y <= 249; ++y) step.push_back(y);
    EXPECT_EQ(lit(plotx + 255, 2), step);
    EXPECT_EQ(lit(plotx + 254, 2), std::vector<int>{249});
    EXPECT_EQ(lit(plotx + 256, 2), std::vector<int>{239});
    EXPECT_EQ(only(4 | 8), grat);
}

class CgaPlot : public Plot {
protected:
    void SetUp() override { open(true); }
    int16_t cgarow(int h) { return static_cast<int16_t>(h >= 398 ? 0 : 199 - h / 2); }
};

// Tick marks stored at both sides, whatever the style; a second call
// changes nothing.
TEST_F(CgaPlot, GraticuleTicksOnly) {
    for (int16_t style : {int16_t{3}, int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE("style " + std::to_string(style));
        gratic(v, style);
        for (int y = 0; y < 200; ++y) {
            // Heights 400, 360, ..., 40: rows 0, 19, 39, ..., 179.
            const bool tick = y == 0 || (y <= 179 && (y + 1) % 20 == 0);
            const auto off = static_cast<uint16_t>(8192 * (y % 2) + 80 * (y / 2));
            EXPECT_EQ(peekb(*s.pc, 0xB800, static_cast<uint16_t>(off + 8)), tick ? 0x56 : 0) << y;
            EXPECT_EQ(peekb(*s.pc, 0xB800, static_cast<uint16_t>(off + 73)), tick ? 0xEA : 0) << y;
            for (int x = 72; x < 584; x += 9) ASSERT_EQ(pix(x, y), 0);
        }
    }
}

TEST_F(CgaPlot, TraceRows) {
    int16_t h[512];
    const int16_t heights[] = {0, 1, 2, 200, 397, 398, 400};
    for (int i = 0; i < 512; ++i) h[i] = heights[i % 7];
    live(h, 512);
    for (int p = 0; p < 7; ++p) {
        const std::vector<int> want{cgarow(heights[p])};
        EXPECT_EQ(lit(plotx + p, 1), want) << "height " << heights[p];
    }
}

class CgaJoined : public Joined {
protected:
    void SetUp() override {
        open(true);
        t->jtrc = 1;
    }
};

// Two heights share each CGA row: a neighbour on the same row counts as
// level.
TEST_F(CgaJoined, RunsOnTheRowsOfTheCga) {
    const std::vector<Pair> cases = {
        {"level", 100, 100, 149, 149},
        {"one up, same row", 100, 101, 149, 149},
        {"two up, the next row", 100, 102, 149, 149},
        {"three up, still the next row", 100, 103, 149, 149},
        {"four up, two rows", 100, 104, 148, 149},
        {"four down", 104, 100, 147, 148},
        {"bottom to top", 0, 400, 1, 199},
        {"top to bottom", 400, 0, 0, 198},
        {"397 and 398, rows 1 and 0", 397, 398, 1, 1},
        {"398 and 400 share row 0", 398, 400, 0, 0},
    };
    pairs(cases, 1, [this](const int16_t* h) { live(h, 512); });
}

// The live and held traces share the CGA's one plane, as the classic
// ones do: each drawing replays over what the other left, column by
// changed column, old run cleared and new run set; the tick marks stay.
TEST_F(CgaJoined, FramesOnTheSharedPlane) {
    gratic(v, 3);
    const std::vector<uint8_t> start = tst::fbytes(v);
    tst::Trmodel m;
    trmnew(m, true, start);
    int16_t held[512] = {};
    std::mt19937 rng(11);
    for (int frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        int16_t h[512];
        int16_t y = static_cast<int16_t>(rng() % 401);
        for (int16_t& x : h) {
            const unsigned k = rng() % 8;
            if (k >= 6) y = static_cast<int16_t>(rng() % 401);
            else if (k >= 2) y = static_cast<int16_t>(std::clamp(y + static_cast<int>(rng() % 7) - 3, 0, 400));
            x = y;
        }
        live(h, 512);
        trmdrw(m, 1, h);
        if (frame % 3 != 2) {
            hold();
            for (int p = 0; p < 512; ++p) held[p] = std::max(held[p], h[p]);
            trmdrw(m, 0, held);
        }
        ASSERT_EQ(tst::fbytes(v), m.fb);
    }
    clrtrc(v, *t);
    EXPECT_EQ(tst::fbytes(v), start);
}

}  // namespace
}  // namespace tarvo
