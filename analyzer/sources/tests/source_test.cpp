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
#include <sys/wait.h>
#include <unistd.h>

#include "core/input.h"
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
// leaves the first acquired sample in sample.txt.
class Dispatch : public ::testing::Test {
protected:
    // call: 'g' for getsig, 's' for setsig.
    void child(char call, int16_t jsrc, const std::string& input) {
        {
            std::ofstream in("in.txt");
            in << input;
        }
        const int ifd = ::open("in.txt", O_RDONLY);
        const int ofd = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (ifd < 0 || ofd < 0 || ::dup2(ifd, 0) < 0 || ::dup2(ofd, 1) < 0) std::_Exit(3);
        std::string err;
        const tst::PcPtr pc = tst::hlopen(tst::quiet(), err);
        if (pc == nullptr) std::_Exit(4);
        Video v;
        vidnew(v, *pc);
        auto src = std::make_unique<Sources>();
        int16_t s[1024] = {};
        float r[1024] = {};
        if (call == 'g') {
            getsig(*src, *pc, v, jsrc, 1024, s, r);  // prepares the demo table
            getsig(*src, *pc, v, jsrc, 1024, s, r);  // frame 2
        } else {
            setsig(*src, *pc, jsrc, 6000);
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

// An impossible code: the message, one console line read, and a non-empty
// line run by the shell; the block then comes from the demo.
TEST_F(Dispatch, BadSourcePauses) {
    struct Case {
        char call;
        int16_t jsrc;
        const char* input;
        const char* shows;
        bool ran;
    };
    const Case cases[] = {
        {'g', 7, "\n\n", "jsrc=   7\n?getsig: bad signal source\n", false},
        {'g', 0, "touch ran.txt\n\n", "jsrc=   0\n?getsig: bad signal source\n", true},
        {'g', -12, "", "jsrc= -12\n?getsig: bad signal source\n", false},
        {'s', 6, "touch ran.txt\n", "?setsig: bad signal source\n", true},
        {'s', 0, "", "?setsig: bad signal source\n", false},
    };
    auto t = std::make_unique<int16_t[]>(demlen);
    mkdemo(t.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.call) + " " + std::to_string(c.jsrc));
        fs::remove("ran.txt");
        EXPECT_EXIT(child(c.call, c.jsrc, c.input), ::testing::ExitedWithCode(0), "");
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
// of zeros every frame, never a console pause; the missing driver shows
// the error box once in every frame.
class Live : public ::testing::Test {
protected:
    // A machine whose script snaps each of the first three frames at the
    // first wait for a key and then gives that key.
    void SetUp() override {
        std::string script;
        for (int f = 1; f <= 3; ++f) {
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

    // Three frames from source jsrc at n points; the key each box leaves
    // is taken as the command stage would. Frames whose block was all
    // zeros, and the frames whose wait was snapped.
    void frames(int16_t jsrc, int16_t n, int& zeroed, int& boxed) {
        testing::internal::CaptureStdout();
        setsig(*src, *s.pc, jsrc, 6000);
        zeroed = boxed = 0;
        for (int f = 1; f <= 3; ++f) {
            int16_t b[1024];
            std::fill(b, b + 1024, int16_t{0x5A5A});
            getsig(*src, *s.pc, s.v, jsrc, n, b, nullptr);
            zeroed += std::all_of(b, b + n, [](int16_t x) { return x == 0; }) && b[n] == 0x5A5A;
            boxed += fs::exists(dir / ("box" + std::to_string(f) + ".png"));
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

TEST_F(Live, AbsentBoardGivesZerosSilently) {
    int zeroed = 0, boxed = 0;
    frames(2, 512, zeroed, boxed);
    EXPECT_EQ(zeroed, 3);
    EXPECT_EQ(boxed, 0);
    EXPECT_EQ(console, "");
    EXPECT_FALSE(pcquit(*s.pc));
}

TEST_F(Live, AbsentDriverBoxEveryFrame) {
    int zeroed = 0, boxed = 0;
    frames(5, 128, zeroed, boxed);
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
        setsig(*src, *pc, 2, c.srate);
        EXPECT_EQ(src->board.divsr, c.divsr);
    }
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
    getsig(*src, *w.pc, w.v, 3, 4, b, nullptr);
    EXPECT_EQ(std::vector<int16_t>(b, b + 4), (std::vector<int16_t>{1, -1, 0, 0}));
    std::ofstream(dir / "r.dat", std::ios::binary) << "0.5\r\n-1\r\n";
    ASSERT_EQ(opndat(*src, *w.pc, (dir / "r.dat").string(), 4, srate), Opened::ok);
    int16_t cell = -1;
    float r[64];
    std::fill(r, r + 64, 9.0f);
    getsig(*src, *w.pc, w.v, 4, 64, &cell, r);
    EXPECT_EQ(cell, 2);
    EXPECT_EQ(r[0], 0.5f);
    EXPECT_EQ(r[1], -1.0f);
    EXPECT_EQ(std::count(r, r + 64, 0.0f), 62);
    clsdat(src->dat);
    EXPECT_TRUE(w.nobox());
}

}  // namespace
}  // namespace tarvo
