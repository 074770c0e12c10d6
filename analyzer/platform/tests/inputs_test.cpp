// What the machine reads from outside at start-up and while it runs: the
// standard descriptors, the input script and the fonts (their limits,
// files that are not regular files, the reasons of failures), console
// replies.
#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/video/font.h"
#include "platform/machine/bus/machine.h"
#include "platform/input/script.h"
#include "testing/headless.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

// Descriptor fd is open on the null device.
bool onnull(int fd) {
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::stat("/dev/null", &b) == 0 && S_ISCHR(a.st_mode) && a.st_rdev == b.st_rdev;
}

// Each set of closed standard descriptors is opened on /dev/null, the
// open ones are left as they are, and a file opened afterwards gets a
// descriptor above 2.
TEST(StandardDescriptors, ClosedOnesGoToTheNullDevice) {
    for (int closed : {1, 2, 4, 5, 6, 7}) {  // bit d: descriptor d is closed
        SCOPED_TRACE("closed set " + std::to_string(closed));
        EXPECT_EXIT(
            {
                const int keep = ::open("/dev/zero", O_RDONLY);  // stands for a descriptor left open
                for (int fd = 0; fd <= 2; ++fd)
                    if (closed & 1 << fd) ::close(fd);
                    else ::dup2(keep, fd);
                ::close(keep);
                pcfds();
                int bad = 0;
                for (int fd = 0; fd <= 2; ++fd)
                    if (onnull(fd) != ((closed & 1 << fd) != 0)) bad |= 1 << fd;
                const int next = ::open("/dev/zero", O_RDONLY);
                std::exit(bad != 0 ? bad : next <= 2 ? 8 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

class ScriptFile : public ::testing::Test {
protected:
    // pcopen with the script; the message, empty when it opened.
    std::string open(const std::string& path) {
        PcConfig cfg = tst::quiet();
        cfg.script = path;
        std::string err;
        tst::PcPtr pc = tst::hlopen(cfg, err);
        if (pc) {
            steps = pc->script.steps.size();
            pc->script.next = steps;
            return "";
        }
        return err.empty() ? "no message" : err;
    }
    void write(const std::string& name, size_t bytes) {
        // Comment lines of 1024 bytes, the last one cut to fit.
        std::string line(1023, '#');
        line += '\n';
        std::ofstream f(dir / name, std::ios::binary);
        for (size_t n = 0; n < bytes; n += line.size()) f.write(line.data(), static_cast<std::streamsize>(std::min(line.size(), bytes - n)));
    }

    tst::Scratch dir{"tarvo_inputs"};
    size_t steps = 0;
};

TEST_F(ScriptFile, SizeLimit) {
    write("full", scriptmax);
    write("over", scriptmax + 1);
    struct Case {
        std::string path;
        bool opens;
    };
    const Case cases[] = {{(dir / "full").string(), true}, {(dir / "over").string(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string err = open(c.path);
        if (c.opens) {
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_NE(err.find(c.path), std::string::npos) << err;
        EXPECT_NE(err.find("more than 16 MB"), std::string::npos) << err;
    }
}

// A pipe whose writer never stops: read up to the limit, not without end.
TEST_F(ScriptFile, AnEndlessPipeStopsAtTheLimit) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::thread gen([w = fds[1]] {
        // The reader's close ends the writes with EPIPE; the signal stays
        // with this thread, blocked.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        const std::string block(65536, '#');
        while (::write(w, block.data(), block.size()) > 0) {
        }
        ::close(w);
    });
    const std::string path = "/dev/fd/" + std::to_string(fds[0]);
    const std::string err = open(path);
    ::close(fds[0]);
    gen.join();
    EXPECT_EQ(err, "TARVO_SCRIPT: " + path + " holds more than 16 MB, the most an input script may hold");
}

// A terminal or another device is refused at once, named with what it
// is, instead of being read without end (a pty's master, /dev/ptmx, gives
// nothing and never ends).
TEST_F(ScriptFile, DevicesAreRefused) {
    for (const char* dev : {"/dev/ptmx", "/dev/zero", "/dev/null"}) {
        SCOPED_TRACE(dev);
        EXPECT_EQ(open(dev), std::string("TARVO_SCRIPT: ") + dev +
                                 " is a character device (a terminal, say); an input script is a file or a pipe");
    }
}

// A script fed through a pipe, as TARVO_SCRIPT=<(generator) does.
TEST_F(ScriptFile, FromAPipe) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::thread gen([w = fds[1]] {
        const std::string text = "1 key a\n2 move 1 1\n3 key b\n";
        (void)!::write(w, text.data(), text.size());
        ::close(w);
    });
    const std::string err = open("/dev/fd/" + std::to_string(fds[0]));
    gen.join();
    ::close(fds[0]);
    EXPECT_EQ(err, "");
    EXPECT_EQ(steps, 3u);
}

// A file that cannot be opened or read: the message gives the system's reason.
TEST_F(ScriptFile, FailuresGiveTheReason) {
    fs::create_directory(dir / "folder");
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {{(dir / "none").string(), "cannot open"},
                          {(dir / "none").string(), std::strerror(ENOENT)},
                          {(dir / "folder").string(), std::strerror(EISDIR)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string err = open(c.path);
        EXPECT_NE(err.find(c.path + ": "), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}

// A folder holding copies of the console fonts, one of which a case
// replaces.
class FontDir : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : {font14file, font8file})
            fs::copy_file(fs::path(fontdir) / f, dir / f);
    }
    std::string open() {
        PcConfig cfg = tst::quiet();
        cfg.fontdir = dir.path().string();
        std::string err;
        tst::PcPtr pc = tst::hlopen(cfg, err);
        return pc ? "" : err.empty() ? "no message" : err;
    }
    // font14file replaced by `bytes` gzipped.
    void gz(const std::string& bytes) {
        fs::remove(dir / font14file);
        gzFile f = gzopen((dir / font14file).c_str(), "wb9");
        ASSERT_NE(f, nullptr);
        for (size_t n = 0; n < bytes.size(); n += 65536)
            gzwrite(f, bytes.data() + n, static_cast<unsigned>(std::min<size_t>(65536, bytes.size() - n)));
        gzclose(f);
    }

    tst::Scratch dir{"tarvo_fonts"};
};

// A font of 1 MB once decompressed, in 2 KB of file: refused at 64 KB.
TEST_F(FontDir, DecompressedSizeIsLimited) {
    std::string bomb(1 << 20, '\0');
    bomb[0] = 0x36;
    bomb[1] = 0x04;
    bomb[2] = 0x02;  // 256 glyphs and a Unicode table
    bomb[3] = 14;
    gz(bomb);
    ASSERT_LT(fs::file_size(dir / font14file), 4096u);
    const std::string err = open();
    EXPECT_NE(err.find(font14file), std::string::npos) << err;
    EXPECT_NE(err.find("more than 64 KB"), std::string::npos) << err;
    EXPECT_EQ(err.find("console-setup-linux"), std::string::npos) << err;
}

// Only a missing font suggests the package; each other failure names
// the file and says what is wrong with it.
TEST_F(FontDir, FailuresSayWhatIsWrong) {
    struct Case {
        const char* what;
        const char* says;
        bool package;
    };
    const Case cases[] = {
        {"missing", std::strerror(ENOENT), true},
        {"folder", "not a regular file", false},
        {"FIFO", "not a regular file", false},
        {"not a font", "not a PSF1 font", false},
        {"cut short", "cut short", false},
    };
    const std::string font = tst::slurp(fs::path(fontdir) / font14file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path f = dir / font14file;
        fs::remove_all(f);
        const std::string what = c.what;
        std::thread writer;
        if (what == "folder") {
            fs::create_directory(f);
        } else if (what == "FIFO") {
            // A writer that gives the whole font to the first reader.
            ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0);
            writer = std::thread([&f, &font] {
                // The reader may be gone before the write (the loader's
                // own check opens the FIFO and closes it again): EPIPE,
                // not a SIGPIPE that ends the whole test program.
                sigset_t pipe;
                sigemptyset(&pipe);
                sigaddset(&pipe, SIGPIPE);
                pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
                const int w = ::open(f.c_str(), O_WRONLY);
                (void)!::write(w, font.data(), font.size());
                ::close(w);
            });
        } else if (what == "not a font") {
            gz("hello");
        } else if (what == "cut short") {
            std::ofstream(f, std::ios::binary) << font.substr(0, font.size() / 2);
        }
        const std::string err = open();
        if (writer.joinable()) {
            // A writer still waiting for its reader is let go.
            const int r = ::open(f.c_str(), O_RDONLY | O_NONBLOCK);
            writer.join();
            ::close(r);
        }
        EXPECT_NE(err.find(f.string()), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(err.find("console-setup-linux") != std::string::npos, c.package) << err;
    }
}

// Reads the replies of file `in` as standard input: the exit status of
// the death test below, 0 when they are as expected.
int replies(const std::string& in) {
    if (std::freopen(in.c_str(), "rb", stdin) == nullptr) return 9;
    std::string err;
    tst::PcPtr pc = tst::hlopen(tst::quiet(), err);
    const char* want[] = {"", "next", ""};
    for (const char* w : want) {
        std::string line = "x";
        if (!conline(*pc, line) || line != w) return 1;
    }
    std::string line;
    return conline(*pc, line) ? 2 : 0;
}

// A console reply holding a NUL byte counts as an empty line (with a
// message), never as the text before the NUL; the next line is read as usual.
TEST(ConsoleReply, NulByteMakesItMalformed) {
    const tst::Scratch dir("inputs");
    const std::string in = (dir / "reply.txt").string();
    {
        std::ofstream f(in, std::ios::binary);
        f << std::string("ls\0; echo no\n", 13) << "next\n" << std::string("\0\n", 2);
    }
    EXPECT_EXIT(std::exit(replies(in)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tarvo
