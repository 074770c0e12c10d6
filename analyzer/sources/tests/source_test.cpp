// Source dispatch: the demo through getsig, and the console pause of an
// impossible source code.
#include "sources/source.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "display/video.h"
#include "platform/pc.h"
#include "testing/headless.h"
#include "testing/scratch.h"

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

}  // namespace
}  // namespace tarvo
