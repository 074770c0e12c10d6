// The joined trace style in the frame loop, in process: every function,
// with and without max hold, on EGA and CGA, and through the commands
// that clear the traces. Each frame runs on two analyzers at once, one
// with the classic trace and one with the joined; both hold the same
// heights, and the joined one's screen is what a model draws from them.
// Then the program itself, the style taken from its ini file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/loop.h"
#include "platform/pc.h"
#include "testing/headless.h"
#include "testing/pixel.h"
#include "testing/png.h"
#include "testing/run.h"
#include "testing/scratch.h"
#include "testing/trace_model.h"

namespace tarvo {
namespace {

constexpr int plotx = 72;  // pixel x of plot column 0

struct Case {
    const char* what;
    int16_t jfun, jhld, jres;
    bool cga;
    int frames;
    std::string script;  // keys for the command stage, by frame
};

// One analyzer on a headless machine of its own.
struct Anl {
    tst::PcPtr pc;
    std::unique_ptr<Analyzer> a;
};

class TraceStyle : public ::testing::Test {
protected:
    void open(Anl& r, const Case& c, int16_t jtrc) {
        PcConfig cfg = tst::quiet();
        if (!c.script.empty()) {
            cfg.script = (dir.path() / "keys.script").string();
            std::ofstream(cfg.script) << c.script;
        }
        std::string err;
        r.pc = tst::hlopen(cfg, err);
        ASSERT_NE(r.pc, nullptr) << err;
        r.a = std::make_unique<Analyzer>();
        anlnew(*r.a, *r.pc, "");
        AnalyzerSettings& s = r.a->s;
        s.jfun = c.jfun;
        s.jhld = c.jhld;
        s.jres = c.jres;
        s.jdsp = c.cga ? 1 : 0;
        s.jtrc = jtrc;
        restrt(*r.a);
    }

    tst::Scratch dir{"trace_style", tst::Cwd::enter};
};

// The classic screen with the plot's bytes of both trace planes (byte
// columns 9..72 of every row) holding only the joined runs of the live
// heights and, unless null, the held ones.
std::vector<uint8_t> runs(std::vector<uint8_t> fb, const int16_t* live, const int16_t* held) {
    for (int plane = 0; plane < 2; ++plane)
        for (int y = 0; y < 350; ++y)
            for (int c = 9; c <= 72; ++c) fb[28000 * plane + 80 * y + c] = 0;
    for (int p = 0; p < 512; ++p) {
        const int x = plotx + p;
        const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
        for (int y : tst::trrun(false, live, p)) fb[28000 + 80 * y + x / 8] |= bit;
        if (held != nullptr)
            for (int y : tst::trrun(false, held, p)) fb[80 * y + x / 8] |= bit;
    }
    return fb;
}

TEST_F(TraceStyle, FramesOfEveryFunction) {
    const Case cases[] = {
        {"spectrum", 1, 1, 1, false, 6, ""},
        {"spectrum with max hold", 1, 2, 1, false, 8, ""},
        {"spectrum at 64 points with max hold", 1, 2, 5, false, 6, ""},
        {"waveform", 2, 1, 1, false, 6, ""},
        {"cepstrum with max hold", 3, 2, 1, false, 6, ""},
        {"max hold, then the function command: waveform", 1, 2, 1, false, 9, "4 key f\n"},
        {"max hold off and on again", 1, 2, 1, false, 9, "3 key h\n6 key h\n"},
        {"the resolution command, twice", 1, 2, 1, false, 9, "3 key r\n6 key r\n"},
        {"the window and the averaging commands", 3, 2, 1, false, 9, "3 key w\n6 key a\n"},
        {"CGA spectrum with max hold", 1, 2, 1, true, 8, ""},
        {"CGA waveform", 2, 1, 1, true, 6, ""},
        {"CGA cepstrum with max hold", 3, 2, 2, true, 6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Anl classic, joined;
        open(classic, c, 0);
        open(joined, c, 1);
        if (HasFatalFailure()) return;
        Analyzer& a = *classic.a;
        Analyzer& b = *joined.a;
        // The CGA's one plane holds the labels and both traces: there the
        // model replays every drawing over the screen of the restart.
        tst::Trmodel m;
        trmnew(m, c.cga, tst::fbytes(b.v));
        bool held = false;  // a held trace on the screen
        int clears = 0;
        for (int frame = 1; frame <= c.frames; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            funstg(a);
            funstg(b);
            ASSERT_TRUE(std::equal(a.tr.shown, a.tr.shown + 512, b.tr.shown));
            ASSERT_TRUE(std::equal(a.tr.held, a.tr.held + 512, b.tr.held));
            if (b.s.jhld == 2 && b.s.jfun != 2) held = true;
            if (c.cga) {
                trmdrw(m, 1, b.tr.shown);
                if (held) trmdrw(m, 0, b.tr.held);
                ASSERT_EQ(tst::fbytes(b.v), m.fb);
            } else {
                ASSERT_EQ(tst::fbytes(b.v), runs(tst::fbytes(a.v), b.tr.shown, held ? b.tr.held : nullptr));
            }
            // Every command of the scripts clears both traces.
            const AnalyzerSettings before = b.s;
            ASSERT_EQ(cmdstg(a), Next::frame);
            ASSERT_EQ(cmdstg(b), Next::frame);
            if (b.s.jfun != before.jfun || b.s.jhld != before.jhld || b.s.jres != before.jres ||
                b.s.jwdw != before.jwdw || b.s.javg != before.javg) {
                held = false;
                ++clears;
                if (!c.cga) {
                    const std::vector<uint8_t> fb = tst::fbytes(b.v);
                    for (int plane = 0; plane < 2; ++plane)
                        for (int y = 0; y < 350; ++y)
                            for (int col = 9; col <= 72; ++col)
                                ASSERT_EQ(fb[28000 * plane + 80 * y + col], 0) << "plane " << plane << " row " << y;
                }
            }
            pcframe(*classic.pc);
            pcframe(*joined.pc);
        }
        EXPECT_EQ(clears, std::count(c.script.begin(), c.script.end(), '\n'));
    }
}

// The built program with "trace_style = 1" in its tarvo.ini, beside one
// without: the snapshots differ only in the plot's trace planes, and
// there the joined one holds the runs of the rows the classic one lit
// (a held column never lit is at height 0). The title's text, in the
// trace planes too, holds rows 0..13, which the demo's traces stay below.
TEST(TraceStyleRun, TheIniKeyJoinsLiveAndHeldTraces) {
    tst::Scratch classic{"trace_classic"}, joined{"trace_joined"};
    std::ofstream(joined.path() / "tarvo.ini") << "# the joined trace\ntrace_style = 1\n";
    const std::string script = "2 key h\n20 snap s.png\n";
    ASSERT_EQ(tst::hlrun(classic.path(), TARVO_BIN, script, 21), 0);
    ASSERT_EQ(tst::hlrun(joined.path(), TARVO_BIN, script, 21), 0);
    tst::Png c, j;
    ASSERT_TRUE(tst::readpng(classic.path() / "s.png", c));
    ASSERT_TRUE(tst::readpng(joined.path() / "s.png", j));
    ASSERT_EQ(c.width, 640);
    ASSERT_EQ(j.width, 640);
    ASSERT_EQ(c.height, 350);
    ASSERT_EQ(j.height, 350);
    int16_t live[512], held[512];
    for (int p = 0; p < 512; ++p) {
        live[p] = -1;
        held[p] = 0;
        for (int y = 14; y < 350; ++y) {
            if (c.at(plotx + p, y) & 2) {
                ASSERT_EQ(live[p], -1) << "two live pixels in column " << p;
                live[p] = static_cast<int16_t>(349 - y);
            }
            if (c.at(plotx + p, y) & 1) held[p] = static_cast<int16_t>(349 - y);
        }
        ASSERT_GE(live[p], 0) << "no live pixel in column " << p;
    }
    // No run reaches the title's rows.
    for (const int16_t* h : {live, held})
        ASSERT_LT(*std::max_element(h, h + 512), 336);
    int stroke = 0;  // the longest run of the live trace
    for (int x = 0; x < 640; ++x) {
        const int p = x - plotx;
        const bool plot = p >= 0 && p < 512;
        std::vector<int> lrun, hrun;
        if (plot) {
            lrun = tst::trrun(false, live, p);
            hrun = tst::trrun(false, held, p);
            stroke = std::max(stroke, static_cast<int>(lrun.size()));
        }
        for (int y = 0; y < 350; ++y) {
            const int want = plot && y >= 14 ? (c.at(x, y) & ~3) | (std::count(lrun.begin(), lrun.end(), y) ? 2 : 0) |
                                        (std::count(hrun.begin(), hrun.end(), y) ? 1 : 0)
                                  : c.at(x, y);
            ASSERT_EQ(j.at(x, y), want) << x << "," << y;
        }
    }
    EXPECT_GT(stroke, 100);  // the demo's peaks stand as strokes
}

}  // namespace
}  // namespace tarvo
