// The seams a harness takes over the machine by: every end of the program
// through the stop hook, the headless console's input from a stream of
// the harness's, and the shell switched off.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include "platform/machine/bus/machine.h"
#include "platform/input/bios/poll.h"
#include "testing/headless.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

struct Stopped {
    int status;
};
[[noreturn]] void thrower(int status) { throw Stopped{status}; }

// Each way the machine ends the program comes back through the hook with
// its status, after its message; none of them ends the test's process.
TEST(Seams, EveryEndComesBackThroughTheStopHook) {
    struct Case {
        const char* label;
        std::function<void(Pc&)> end;
        int status;
        const char* says;  // on standard error
    };
    const Case cases[] = {
        {"confatal", [](Pc& pc) { confatal(pc, "fatal words"); }, 1, "fatal words\n"},
        {"constop", [](Pc& pc) { constop(pc, "stop words\n"); }, 1, ""},
        {"hang guard",
         [](Pc& pc) {
             for (long i = 0; i < 2 * hangpolls; ++i) pcpoll(pc);
         },
         3, "the program does not end after the input ran out; stopped\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PcConfig cfg = tst::quiet();
        cfg.stop = thrower;
        std::string err;
        tst::PcPtr pc = tst::hlopen(cfg, err);
        ASSERT_TRUE(pc) << err;
        int status = -1;
        ::testing::internal::CaptureStderr();
        try {
            c.end(*pc);
        } catch (const Stopped& s) {
            status = s.status;
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(said.ends_with(c.says)) << said;
    }
}

// A hook that returns does not keep the program alive: the process ends
// with the status all the same.
TEST(Seams, AHookThatReturnsStillEnds) {
    EXPECT_EXIT(
        {
            PcConfig cfg = tst::quiet();
            cfg.stop = [](int) {};
            std::string err;
            tst::PcPtr pc = tst::hlopen(cfg, err);
            if (pc) confatal(*pc, "still ends");
        },
        ::testing::ExitedWithCode(1), "still ends");
}

// The headless console reads the harness's stream, to its end, and leaves
// standard input alone.
TEST(Seams, ConsoleInputFromTheGivenStream) {
    std::string text = "first\r\nsecond";
    std::FILE* in = ::fmemopen(text.data(), text.size(), "rb");
    ASSERT_NE(in, nullptr);
    PcConfig cfg = tst::quiet();
    cfg.conin = in;
    std::string err;
    tst::PcPtr pc = tst::hlopen(cfg, err);
    ASSERT_TRUE(pc) << err;
    std::string line;
    EXPECT_TRUE(conline(*pc, line));
    EXPECT_EQ(line, "first");
    EXPECT_TRUE(conline(*pc, line));
    EXPECT_EQ(line, "second");
    EXPECT_FALSE(conline(*pc, line));
    std::fclose(in);
}

// A headless console pause waits for a reply only from a terminal (or
// the harness's stream, which stands for one): an answer file or a pipe
// on standard input is left to the dialogue that follows.
TEST(Seams, APauseAsksOnlyATerminal) {
    const int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    const int file = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(file, 0);
    std::string text = "x\n";
    std::FILE* stream = ::fmemopen(text.data(), text.size(), "rb");
    struct Case {
        const char* name;
        int fd;  // standard input
        bool conin;
        bool asks;
    };
    const Case cases[] = {
        {"a terminal", slave, false, true},
        {"a file", file, false, false},
        {"a pipe", pipefd[0], false, false},
        {"a file, the harness's stream", file, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::dup2(c.fd, 0), 0);
        PcConfig cfg = tst::quiet();
        if (c.conin) cfg.conin = stream;
        std::string err;
        tst::PcPtr pc = tst::hlopen(cfg, err);
        ASSERT_TRUE(pc) << err;
        EXPECT_EQ(conask(*pc), c.asks);
    }
    ::dup2(saved, 0);
    for (int fd : {saved, master, slave, pipefd[0], pipefd[1], file}) ::close(fd);
    std::fclose(stream);
}

// With the shell off a command line given to conshl is not run; on (the
// program's setting) it is, and the call waits for it.
TEST(Seams, TheShellRunsOnlyWhenItIsOn) {
    tst::Scratch dir("seams_shell", tst::Cwd::enter);
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        PcConfig cfg = tst::quiet();
        cfg.shell = on;
        std::string err;
        tst::PcPtr pc = tst::hlopen(cfg, err);
        ASSERT_TRUE(pc) << err;
        const std::string mark = on ? "ran_on" : "ran_off";
        conshl(*pc, "touch " + mark);
        EXPECT_EQ(std::filesystem::exists(mark), on);
    }
}

}  // namespace
}  // namespace tarvo
