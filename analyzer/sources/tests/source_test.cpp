// Source dispatch: the demo through getsig, and the console pause of an
// impossible source code.
#include "sources/source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/input/input.h"
#include "platform/machine/bus/machine.h"  // the board's clock, to stall its device
#include "display/video.h"
#include "platform/pc.h"
#include "testing/headless.h"
#include "testing/png.h"
#include "testing/scratch.h"
#include "watch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

using tst::slurp;

// Runs one call in a child process whose console input is `input` and
// whose console output goes to out.txt in a fresh folder; the child
// leaves the first acquired sample in sample.txt. term: the input is the
// harness's console stream, which stands for a terminal; else it is a
// plain file on standard input, an answer file.
class Dispatch : public ::testing::Test {
protected:
    // call: 'g' for getsig, 's' for setsig.
    void child(char call, int16_t jsrc, const std::string& input, bool term = true) {
        {
            std::ofstream in("in.txt");
            in << input;
        }
        const int ifd = ::open("in.txt", O_RDONLY);
        const int ofd = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (ifd < 0 || ofd < 0 || ::dup2(ifd, 0) < 0 || ::dup2(ofd, 1) < 0) std::_Exit(3);
        PcConfig cfg = tst::quiet();
        if (term) cfg.conin = ::fdopen(ifd, "r");
        std::string err;
        const tst::PcPtr pc = tst::hlopen(cfg, err);
        if (pc == nullptr) std::_Exit(4);
        Video v;
        vidnew(v, *pc);
        auto src = std::make_unique<Sources>();
        int16_t s[1024] = {};
        float r[1024] = {};
        if (call == 'g') {
            getsig(*src, *pc, v, jsrc, 241, 1024, s, r);  // prepares the demo table
            getsig(*src, *pc, v, jsrc, 241, 1024, s, r);  // frame 2
        } else {
            setsig(*src, *pc, jsrc, 241, 6000);
        }
        std::ofstream("sample.txt") << s[0];
        std::fflush(stdout);
        std::_Exit(0);
    }

    tst::Scratch dir{"tarvo_src", tst::Cwd::enter};
};

TEST_F(Dispatch, DemoThroughGetsig) {
    EXPECT_EXIT(child('g', 1, ""), ::testing::ExitedWithCode(0), "");
    auto t = std::make_unique<int16_t[]>(demlen);
    mkdemo(t.get());
    EXPECT_EQ(slurp("sample.txt"), std::to_string(t[1024]));
    EXPECT_EQ(slurp("out.txt"), "");
}

// An impossible code: the message, one console line read from a
// terminal, and a non-empty line run by the shell; the block then comes
// from the demo. From an answer file the pause reads nothing and runs
// nothing.
TEST_F(Dispatch, BadSourcePauses) {
    struct Case {
        char call;
        int16_t jsrc;
        const char* input;
        const char* shows;
        bool ran;
        bool term = true;
    };
    const Case cases[] = {
        {'g', 7, "\n\n", "jsrc=   7\n?getsig: bad signal source\n", false},
        {'g', 0, "touch ran.txt\n\n", "jsrc=   0\n?getsig: bad signal source\n", true},
        {'g', -12, "", "jsrc= -12\n?getsig: bad signal source\n", false},
        {'s', 6, "touch ran.txt\n", "?setsig: bad signal source\n", true},
        {'s', 0, "", "?setsig: bad signal source\n", false},
        {'g', 0, "touch ran.txt\n\n", "jsrc=   0\n?getsig: bad signal source\n", false, false},
        {'s', 6, "touch ran.txt\n", "?setsig: bad signal source\n", false, false},
    };
    auto t = std::make_unique<int16_t[]>(demlen);
    mkdemo(t.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.call) + " " + std::to_string(c.jsrc) + (c.term ? "" : " answer file"));
        fs::remove("ran.txt");
        EXPECT_EXIT(child(c.call, c.jsrc, c.input, c.term), ::testing::ExitedWithCode(0), "");
        const std::string out = slurp("out.txt");
        EXPECT_NE(out.find(c.shows), std::string::npos) << out;
        EXPECT_EQ(fs::exists("ran.txt"), c.ran);
        if (c.call == 'g') {
            EXPECT_EQ(slurp("sample.txt"), std::to_string(t[1024]));
        }
    }
}

TEST_F(Dispatch, GoodSourcesSetUpQuietly) {
    for (int16_t jsrc : {int16_t{1}, int16_t{3}, int16_t{4}}) {
        SCOPED_TRACE(jsrc);
        EXPECT_EXIT(child('s', jsrc, ""), ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(slurp("out.txt"), "");
    }
}

// The live sources, with no board and no driver on the machine: a block
// of zeros every frame, never a console pause; the missing board shows
// the error box once for each set-up of source 2, the missing driver once
// in every frame.
class Live : public ::testing::Test {
protected:
    // A machine whose script snaps each of the first six frames at the
    // first wait for a key and then gives that key.
    void SetUp() override {
        std::string script;
        for (int f = 1; f <= 6; ++f) {
            const std::string k = std::to_string(f);
            script += k + " snap " + (dir / ("box" + k + ".png")).string() + "\n" + k + " key x\n";
        }
        PcConfig cfg = tst::quiet();
        cfg.script = tst::tempfile(std::string("live_") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".script",
                                   script);
        std::string err;
        ASSERT_TRUE(tst::scropen(s, cfg, err)) << err;
        tst::scrini(s, 0);
        src = std::make_unique<Sources>();
    }

    // Three frames from source jsrc at n points after its set-up, from
    // frame `from`, the user driver's interrupt intno; the key each box
    // leaves is taken as the command stage would, after its rest point. Frames whose block was
    // all zeros, and the frames whose wait was snapped.
    void frames(int16_t jsrc, int16_t intno, int16_t n, int& zeroed, int& boxed, int from = 1) {
        testing::internal::CaptureStdout();
        setsig(*src, *s.pc, jsrc, intno, 6000);
        zeroed = boxed = 0;
        for (int f = from; f < from + 3; ++f) {
            int16_t b[1024];
            std::fill(b, b + 1024, int16_t{0x5A5A});
            getsig(*src, *s.pc, s.v, jsrc, intno, n, b, nullptr);
            zeroed += std::all_of(b, b + n, [](int16_t x) { return x == 0; }) && b[n] == 0x5A5A;
            boxed += fs::exists(dir / ("box" + std::to_string(f) + ".png"));
            pcrest(*s.pc, "the command stage");
            (void)kbpoll(*s.pc);
            pcframe(*s.pc);
        }
        console = testing::internal::GetCapturedStdout();
    }

    tst::Scratch dir{"tarvo_live"};
    tst::Screen s;
    std::unique_ptr<Sources> src;
    std::string console;
};

// Each choice of source 2 (its set-up) shows the box in its first frame.
TEST_F(Live, MissingBoardBoxOncePerChoice) {
    for (int from : {1, 4}) {
        SCOPED_TRACE(from);
        int zeroed = 0, boxed = 0;
        frames(2, 241, 512, zeroed, boxed, from);
        EXPECT_EQ(zeroed, 3);
        EXPECT_EQ(boxed, 1);
        EXPECT_TRUE(fs::exists(dir / ("box" + std::to_string(from) + ".png")));
        EXPECT_EQ(console, "");
        EXPECT_FALSE(pcquit(*s.pc));
    }
    tst::Png shot;
    ASSERT_TRUE(tst::readpng((dir / "box4.png").string(), shot));
    tst::Screen ref;
    std::string err;
    ASSERT_TRUE(tst::scropen(ref, tst::quiet(), err)) << err;
    tst::scrini(ref, 0);
    xtext(ref.v, 20, 6, 12, "No A/D board found: set TARVO_BOARD (see tarvo --help)");
    int differ = 0;
    for (int y = 6 * 14; y < 7 * 14; ++y)
        for (int x = 0; x < 640; ++x) differ += shot.at(x, y) != tst::pixel(ref.v, x, y);
    EXPECT_EQ(differ, 0);
}

TEST_F(Live, AbsentDriverBoxEveryFrame) {
    int zeroed = 0, boxed = 0;
    frames(5, 241, 128, zeroed, boxed);
    EXPECT_EQ(zeroed, 3);
    EXPECT_EQ(boxed, 3);
    EXPECT_EQ(console, "");
    tst::Png shot;
    ASSERT_TRUE(tst::readpng((dir / "box3.png").string(), shot));
    tst::Screen ref;
    std::string err;
    ASSERT_TRUE(tst::scropen(ref, tst::quiet(), err)) << err;
    tst::scrini(ref, 0);
    xtext(ref.v, 20, 6, 12, "User supplied TSR driver not present or responds with error");
    int differ = 0;
    for (int y = 6 * 14; y < 7 * 14; ++y)
        for (int x = 0; x < 640; ++x) differ += shot.at(x, y) != tst::pixel(ref.v, x, y);
    EXPECT_EQ(differ, 0);
}

// The set-up of the board: the rounded divisor's low 16 bits; no rate
// below 1 is loaded.
TEST(BoardSetup, Divisor) {
    std::string err;
    const tst::PcPtr pc = tst::hlopen(tst::quiet(), err);
    ASSERT_NE(pc, nullptr) << err;
    // 95 samples/s: 65789, of which the low 16 bits are 253. 250 is the
    // divisor before each call, left by a rate below 1.
    const struct {
        int32_t srate;
        uint16_t divsr;
    } cases[] = {{6000, 1042}, {80000, 78}, {96, 65104}, {44100, 142}, {95, 253}, {0, 250}, {-5, 250}};
    auto src = std::make_unique<Sources>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.srate);
        src->board.divsr = 250;
        setsig(*src, *pc, 2, 241, c.srate);
        EXPECT_EQ(src->board.divsr, c.divsr);
    }
}

// A capture device that stops delivering while source 2 runs: the block
// is zeros and the error box names the device, once. The device is SDL's
// disk driver reading a FIFO that nobody writes; the board's clock is put
// forward through the machine's own record.
TEST(BoardDispatch, FailingCaptureDeviceIsNamedOnce) {
    tst::Scratch dir("tarvo_capfail");
    const fs::path fifo = dir / "stall";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int hold = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(hold, 0);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILEIN", fifo.c_str(), 1);
    {
        PcConfig cfg = tst::quiet();
        cfg.board = "capture";
        cfg.script = tst::tempfile("capfail.script", "1 snap " + (dir / "box.png").string() + "\n1 key x\n");
        tst::Watch w(dir.path());
        std::string err;
        ASSERT_TRUE(tst::scropen(w, cfg, err)) << err;
        tst::scrini(w, 0);
        auto src = std::make_unique<Sources>();
        setsig(*src, *w.pc, 2, 241, 48000);
        ASSERT_TRUE(w.pc->brd.cap);
        int16_t b[256];
        std::fill(b, b + 256, int16_t{7});
        getsig(*src, *w.pc, w.v, 2, 241, 256, b, nullptr);  // the board's first block
        {
            std::lock_guard<std::mutex> lock(w.pc->brd.ring->mu);
            w.pc->brd.ring->until = std::chrono::steady_clock::now();
            w.pc->brd.ring->last = std::chrono::steady_clock::now() - std::chrono::seconds(3);
        }
        EXPECT_TRUE(w.nobox());
        getsig(*src, *w.pc, w.v, 2, 241, 256, b, nullptr);  // sees it complete without samples
        EXPECT_TRUE(std::all_of(b, b + 256, [](int16_t x) { return x == 0; }));
        EXPECT_TRUE(w.box("Capture device failed: default audio input"));
    }
    ::unsetenv("SDL_DISKAUDIOFILEIN");
    ::unsetenv("SDL_AUDIODRIVER");
    ::close(hold);
}

// Sources 3 and 4 through the dispatch: the data file's block, and the
// count cell in place of the samples.
TEST(FileDispatch, IntegerAndRealFiles) {
    tst::Scratch dir("tarvo_fdsp");
    tst::Watch w(dir.path());
    ASSERT_TRUE(w.ok());
    auto src = std::make_unique<Sources>();
    int32_t srate = 6000;
    std::ofstream(dir / "i.dat", std::ios::binary) << std::string("\x01\x00\xFF\xFF", 4);
    ASSERT_EQ(opndat(*src, *w.pc, (dir / "i.dat").string(), 3, srate), Opened::ok);
    int16_t b[4] = {9, 9, 9, 9};
    getsig(*src, *w.pc, w.v, 3, 241, 4, b, nullptr);
    EXPECT_EQ(std::vector<int16_t>(b, b + 4), (std::vector<int16_t>{1, -1, 0, 0}));
    std::ofstream(dir / "r.dat", std::ios::binary) << "0.5\r\n-1\r\n";
    ASSERT_EQ(opndat(*src, *w.pc, (dir / "r.dat").string(), 4, srate), Opened::ok);
    int16_t cell = -1;
    float r[64];
    std::fill(r, r + 64, 9.0f);
    getsig(*src, *w.pc, w.v, 4, 241, 64, &cell, r);
    EXPECT_EQ(cell, 2);
    EXPECT_EQ(r[0], 0.5f);
    EXPECT_EQ(r[1], -1.0f);
    EXPECT_EQ(std::count(r, r + 64, 0.0f), 62);
    clsdat(src->dat);
    EXPECT_TRUE(w.nobox());
}

}  // namespace
}  // namespace tarvo
