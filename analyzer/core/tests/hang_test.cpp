// The built programs where they could wait for ever: named pipes with no
// writer, with a writer or reader that stops, a capture device that stops
// delivering, and the end of the console input at each prompt. Every run goes through timeout(1), so that a hang
// shows as status 124 instead of holding the suite; the runs in a window
// are bounded by the test itself.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/run.h"
#include "testing/scratch.h"

extern char** environ;

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using tst::slurp;
using namespace std::chrono_literals;

constexpr int hung = 124;  // timeout(1)'s status when the limit ran out
// Far above any of the programs' own waits (5 s at the most).
const std::string guard = "timeout -k 5 60";

class Hang : public ::testing::Test {
protected:
    // tarvo headless under the guard, as tst::hlrun runs it.
    int run(const std::string& script, long frames, const std::string& args = "", const std::string& env = "",
            const std::string& input = "") {
        return tst::hlrun(dir.path(), TARVO_BIN, script, frames, args, env + " " + guard, input);
    }
    std::string err() { return slurp(dir / "err.txt"); }
    std::string out() { return slurp(dir / "out.txt"); }
    // A named pipe in the folder; its path.
    std::string fifo(const char* name) {
        const fs::path p = dir / name;
        EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
        return p.string();
    }

    tst::Scratch dir{"tarvo_hang"};
};

// Holds a named pipe open for reading and writing, so that the program
// finds a writer (or a reader) that never does anything more.
struct Held {
    explicit Held(const std::string& path) : fd(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {}
    ~Held() {
        if (fd >= 0) ::close(fd);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    int fd;
};

// The input script a named pipe: no writer at all, or a writer that gave a
// line and stopped without closing it. The start-up gives it up with a
// message that names it, instead of waiting for ever.
TEST_F(Hang, ScriptPipeWithoutWriterOrWithAStoppedOne) {
    for (bool writer : {false, true}) {
        SCOPED_TRACE(writer ? "a writer that stops" : "no writer");
        fs::remove(dir / "s.fifo");
        const std::string path = fifo("s.fifo");
        Held h(writer ? path : "");
        if (writer) {
            ASSERT_EQ(::write(h.fd, "1 key g\n", 8), 8);
        }
        const int st = run("", 3, "", "TARVO_SCRIPT=s.fifo");
        ASSERT_NE(st, hung) << "hung";
        EXPECT_EQ(st, 1) << err();
        EXPECT_NE(err().find("TARVO_SCRIPT: nothing came from s.fifo for 5 seconds"), std::string::npos) << err();
    }
}

// Start-up inputs that are no regular file: a plug-in that is a named pipe
// (by its path or a bare name) is never handed to the loader, which would
// wait on it for ever, and is taken as absent; an input script that is a
// terminal (the master side of a new pty, which gives nothing and never
// ends) is refused. Neither holds the start-up.
TEST_F(Hang, StartUpInputsThatAreNoRegularFile) {
    fifo("drv.so");
    struct Case {
        const char* env;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"TARVO_DRIVER=./drv.so@100", 0,
         "tarvo: driver ./drv.so is not a regular file (a FIFO); it is taken as absent\n"},
        {"TARVO_DRIVER=drv.so@100", 0, "tarvo: driver drv.so is not a regular file (a FIFO); it is taken as absent\n"},
        {"TARVO_SCRIPT=/dev/ptmx", 1,
         "tarvo: TARVO_SCRIPT: /dev/ptmx is a character device (a terminal, say); an input script is a file or a "
         "pipe\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        const int st = run("", 3, "", c.env);
        ASSERT_NE(st, hung) << "hung";
        EXPECT_EQ(st, c.status) << err();
        EXPECT_EQ(err(), c.err);
    }
}

// A script that comes through a named pipe whose writer closes it is read
// whole, however late the writer opens it.
TEST_F(Hang, ScriptPipeWhoseWriterEnds) {
    fifo("s.fifo");
    const std::string cmd = "cd '" + dir.path().string() + "' && (sleep 1; printf '1 key e\\n' > s.fifo) & " +
                            "cd '" + dir.path().string() + "' && TARVO_VIDEO=none TARVO_SCRIPT=s.fifo " +
                            "TARVO_FRAMES=1000 " + guard + " '" TARVO_BIN "' </dev/null >out.txt 2>err.txt";
    const int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << err();
    EXPECT_EQ(err(), "");
}

// The printer a named pipe whose reader holds it open but reads nothing:
// the dump's page does not fit the pipe, its write gives up after 5
// seconds with the error box (the whole reason on standard error), and the
// analyzer goes on to its exit, status 1 for the failed dump.
TEST_F(Hang, PrinterPipeWhoseReaderStops) {
    const std::string path = fifo("p.fifo");
    Held h(path);
    ASSERT_GE(h.fd, 0);
    ASSERT_GE(::fcntl(h.fd, F_SETPIPE_SZ, 4096), 0);
    // The dump, a key that closes its box, the exit.
    const int st = run("2 key *\n2 key g\n3 key e\n", 50, "", "TARVO_PRINTER=p.fifo");
    ASSERT_NE(st, hung) << "hung";
    EXPECT_EQ(st, 1) << err();
    EXPECT_EQ(err(), "tarvo: dump: cannot write printer p.fifo: not read for 5 seconds\n");
}

// Named pipes given as the data file in the dialogue, as the board's file
// feed and as the sample driver's input: refused, or read with its waits
// bounded, and the run ends.
TEST_F(Hang, PipesAsDataFileBoardFeedAndDriverInput) {
    fifo("d.fifo");
    struct Case {
        const char* name;
        const char* args;
        std::string env;
        const char* input;
        bool hold;   // the pipe held open for writing, with nothing in it
        int status;
        const char* text;  // in standard output or error
    };
    const Case cases[] = {
        {"integer data file", "", "", "3\nd.fifo\n1\n", false, 0, "?File exists, but i was unable to open it."},
        {"real data file", "", "", "4\nd.fifo\n1\n", false, 0, "?File exists, but i was unable to open it."},
        {"data file held open", "", "", "3\nd.fifo\n1\n", true, 0, "?File exists, but i was unable to open it."},
        {"board's file feed", "-sa", "TARVO_BOARD=file:d.fifo", "", false, 1, "d.fifo: not a regular file"},
        {"driver input, no writer", "-su", "SAMPLEDRV_INPUT=d.fifo TARVO_DRIVER=" SAMPLEDRV_SO, "", false, 0, ""},
        {"driver input, stopped writer", "-su", "SAMPLEDRV_INPUT=d.fifo TARVO_DRIVER=" SAMPLEDRV_SO, "", true, 0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held h(c.hold ? (dir / "d.fifo").string() : "");
        const int st = run(c.input[0] != '\0' ? "1 key s\n" : "", 4, c.args, c.env, c.input);
        ASSERT_NE(st, hung) << "hung";
        EXPECT_EQ(st, c.status) << err();
        EXPECT_NE((out() + err()).find(c.text), std::string::npos) << out() << err();
    }
}

// The board's capture device, through SDL's disk audio driver, stops
// delivering: it reads a named pipe that is held open and never written
// (the device's thread blocks for good), or a file that ends after a
// fraction of a block. Every frame still completes, on the board's clock
// with zeros, and the run ends when its frames are done. A key every frame
// closes the error box that tells of the stalled device.
TEST_F(Hang, CaptureDeviceThatStopsDelivering) {
    const std::string pipe = fifo("c.fifo");
    {
        std::ofstream raw(dir / "short.raw", std::ios::binary);
        for (int i = 0; i < 300; ++i) raw.put(static_cast<char>(i)).put(0);
    }
    const long frames = 6;
    std::string script;
    for (long f = 1; f <= frames; ++f) script += std::to_string(f) + " key x\n";
    for (const bool stalled : {true, false}) {
        SCOPED_TRACE(stalled ? "a pipe never written" : "a file that ends");
        Held h(stalled ? pipe : "");
        const int st = run(script, frames, "-s3 -sr48000",
                           std::string("TARVO_BOARD=capture SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=") +
                               (stalled ? "c.fifo" : "short.raw"));
        ASSERT_NE(st, hung) << "hung";
        EXPECT_EQ(st, 0) << err();
        EXPECT_EQ(err(), "");
    }
}

// The capture device keeps the frame pace: through SDL's disk audio
// driver, which hands the file over at its rate, each frame's block of
// 1024 samples takes about one block time, neither waiting for a device
// buffer much longer than the block nor running ahead on samples taken
// before the block was asked for. A run of 4 frames takes the start-up
// out of one of 20.
TEST_F(Hang, CaptureKeepsTheFramePace) {
    constexpr int hz = 16000;
    {
        std::ofstream raw(dir / "pace.raw", std::ios::binary);
        for (int i = 0; i < 4 * hz; ++i) raw.put(static_cast<char>(i * 7)).put(static_cast<char>(i % 64));
    }
    const auto timed = [&](long frames) {
        const auto t0 = std::chrono::steady_clock::now();
        const int st = run("", frames, "-s3 -sr" + std::to_string(hz),
                           "TARVO_BOARD=capture SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=pace.raw");
        EXPECT_EQ(st, 0) << err();
        EXPECT_EQ(err(), "");
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    const double few = timed(4), many = timed(20);
    const double block = 1024.0 / hz;  // 64 ms
    const double each = (many - few) / 16;
    EXPECT_GT(each, 0.6 * block) << few << " s for 4 frames, " << many << " s for 20";
    EXPECT_LT(each, 1.6 * block) << few << " s for 4 frames, " << many << " s for 20";
}

// The end of the console input at each of the dialogue's prompts ends the
// program as "e" does.
TEST_F(Hang, EndOfInputAtEveryDialoguePrompt) {
    std::ofstream(dir / "r.dat") << "1\n0.5\n";
    for (const char* input : {"", "\n", "2\n", "2\nx\n", "3\n", "3\nmissing\n", "4\n", "9\n"}) {
        SCOPED_TRACE(input);
        const int st = run("1 key s\n", 1000, "", "", input);
        ASSERT_NE(st, hung) << "hung";
        EXPECT_EQ(st, 0) << err();
        EXPECT_EQ(err(), "");
    }
}

// firdesign given every beginning of a whole design's input: each prompt
// meets the end of the input, and the program ends.
TEST_F(Hang, FirdesignEndOfInputAtEveryPrompt) {
    const std::string whole = "32,1,2\n0 .1 .15 .5\n1 0\n1 1\n";
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        if (cut > 0 && whole[cut - 1] != '\n' && whole[cut - 1] != ',' && whole[cut - 1] != ' ') continue;
        SCOPED_TRACE(whole.substr(0, cut));
        std::ofstream(dir / "in.txt") << whole.substr(0, cut);
        const std::string cmd = "cd '" + dir.path().string() + "' && " + guard + " '" FIRDESIGN_BIN
                                "' <in.txt >out.txt 2>err.txt";
        const int st = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(st));
        ASSERT_NE(WEXITSTATUS(st), hung) << "hung";
        EXPECT_LT(WEXITSTATUS(st), 100) << err();
    }
}


// The analyzer in a window of SDL's display-less driver, closed while it
// waits in one place or another. SDL turns SIGTERM into the same quit
// event as the closing of the window's last window, so the test closes
// the window by the signal. The script's snapshot, taken at the first
// rest point after the keys that lead to the wait (the wait's own, or
// frame 1's command stage for the board), marks the moment the wait has
// begun; the window is closed a moment later, and the program must end
// with status 0 well within the wait it would otherwise finish (a block
// at 96 samples/s takes 10.7 s).
class WindowClose : public ::testing::Test {
protected:
    // Starts the program; its pid, -1 when it could not be started.
    pid_t start(const std::string& script, const std::string& args, const std::string& env) {
        std::ofstream(dir / "script.txt") << script;
        const std::string d = dir.path().string();
        std::string cmd = "cd '" + d + "' && HOME='" + d + "' XDG_CONFIG_HOME='" + d +
                          "' SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
                          "TARVO_BOARD=none TARVO_SCRIPT=script.txt " + env + " exec '" TARVO_BIN "' " + args +
                          " </dev/null >out.txt 2>err.txt";
        char sh[] = "/bin/sh", dc[] = "-c";
        char* argv[] = {sh, dc, cmd.data(), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, sh, nullptr, nullptr, argv, environ) != 0) return -1;
        return pid;
    }
    // The exit status once the program ended, within limit; -1 when it
    // did not (it is then killed).
    static int reap(pid_t pid, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int st = 0;
            const pid_t got = waitpid(pid, &st, WNOHANG);
            if (got == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            if (got < 0 && errno != EINTR) return -2;
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid, SIGKILL);
                while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
                }
                return -1;
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    std::string err() { return slurp(dir / "err.txt"); }

    tst::Scratch dir{"tarvo_close"};
};

TEST_F(WindowClose, DuringTheErrorBoxHelpDialogueAndBoardWait) {
    struct Case {
        const char* name;
        const char* script;  // ends with the snapshot that marks the wait
        const char* args;
        const char* env;
        int status;  // 1: the run holds a failed dump
    };
    const Case cases[] = {
        // A dump to a printer file in a folder that does not exist.
        {"error box", "2 key *\n2 snap m.png\n", "", "TARVO_PRINTER=none/tarvo.prn", 1},
        {"help", "2 key h\n2 snap m.png\n", "", "", 0},
        {"source dialogue", "2 key s\n2 snap m.png\n", "", "", 0},
        {"source dialogue's rate prompt", "2 key s\n2 key 2\n2 key enter\n2 snap m.png\n", "", "", 0},
        {"board's wait at 96 samples/s", "1 snap m.png\n", "-s3 -sr96", "TARVO_BOARD=tone:10", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "m.png");
        const pid_t pid = start(c.script, c.args, c.env);
        ASSERT_GT(pid, 0);
        bool marked = false;
        for (int i = 0; i < 1500 && !marked; ++i) {
            int st = 0;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                ADD_FAILURE() << "ended before the window was closed: " << err();
                break;
            }
            marked = fs::exists(dir / "m.png");
            if (!marked) std::this_thread::sleep_for(20ms);
        }
        if (!marked) {
            EXPECT_EQ(reap(pid, 0s), -1);
            continue;
        }
        std::this_thread::sleep_for(500ms);  // into the wait
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        const int st = reap(pid, 5s);
        if (st == -1) {
            ADD_FAILURE() << "did not end after the window was closed";
            continue;
        }
        EXPECT_EQ(st, c.status) << err();
    }
}

}  // namespace
}  // namespace tarvo
