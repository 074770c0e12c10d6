// The printer behind DOS handle 4 (int 21h 44h and 40h) on files, FIFOs,
// terminals and failing devices; the numbered picture of the dump; the
// start-up stop in a window.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/machine/bus/machine.h"
#include "testing/headless.h"
#include "testing/png.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

struct Prn : ::testing::Test {
    tst::Scratch dir{"printer", tst::Cwd::enter};
    tst::PcPtr pc;
    void open(const std::string& printer) {
        PcConfig cfg = tst::quiet();
        cfg.printer = printer;
        std::string err;
        pc = tst::hlopen(cfg, err);
        ASSERT_NE(pc, nullptr) << err;
    }
    Regs ioctl(uint8_t al, uint16_t dx = 0, uint16_t handle = 4) {
        Regs r;
        r.ax = mkw(0x44, al);
        r.bx = handle;
        r.dx = dx;
        int86(*pc, 0x21, r);
        return r;
    }
    Regs write(const std::string& bytes, uint16_t handle = 4) {
        for (size_t i = 0; i < bytes.size(); ++i)
            pokeb(*pc, pcbuf, static_cast<uint16_t>(0x100 + i), static_cast<uint8_t>(bytes[i]));
        Regs r;
        r.ax = 0x4000;
        r.bx = handle;
        r.cx = static_cast<uint16_t>(bytes.size());
        r.ds = pcbuf;
        r.dx = 0x100;
        int86(*pc, 0x21, r);
        return r;
    }
    static bool ok(const Regs& r) { return (r.flags & flagcf) == 0; }
};

std::string allbytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
    return s;
}

TEST_F(Prn, RawModeAndWritesToAFileAppendedEveryByteUnchanged) {
    { std::ofstream("out.prn") << "kept"; }
    open("out.prn");
    Regs r = ioctl(0x00);
    ASSERT_TRUE(ok(r));
    EXPECT_EQ(r.dx & 0x80, 0x80) << "a character device";
    EXPECT_EQ(r.dx & 0x20, 0) << "cooked at first";
    ASSERT_TRUE(ok(ioctl(0x01, static_cast<uint16_t>((r.dx | 0x20) & 0xFF))));
    EXPECT_EQ(ioctl(0x00).dx & 0x20, 0x20);
    r = write(allbytes());
    ASSERT_TRUE(ok(r));
    EXPECT_EQ(r.ax, 256);
    ASSERT_TRUE(ok(ioctl(0x01, 0x00C0)));
    EXPECT_EQ(ioctl(0x00).dx & 0x20, 0);
    EXPECT_EQ(tst::slurp("out.prn"), "kept" + allbytes());
}

TEST_F(Prn, BadCallsAreRefused) {
    open("out.prn");
    struct Case {
        const char* what;
        Regs r;
        uint16_t code;
    };
    const Case cases[] = {
        {"write on handle 1", write("x", 1), 6},
        {"get on handle 3", ioctl(0x00, 0, 3), 6},
        {"set with a high byte", ioctl(0x01, 0x0120), 0x0D},
        {"sub-function 02h", ioctl(0x02), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ok(c.r));
        EXPECT_EQ(c.r.ax, c.code);
    }
}

TEST_F(Prn, FailuresAreReportedAndNamed) {
    ASSERT_EQ(::mkfifo("lonely.fifo", 0600), 0);
    fs::create_directory("folder");
    struct Case {
        const char* printer;
        bool opens;  // the device information call succeeds, the write fails
        const char* why;
    };
    const Case cases[] = {
        {"/dev/full", true, "cannot write printer /dev/full: No space left on device"},
        {"folder", false, "cannot open printer folder: Is a directory"},
        {"none/prn", false, "cannot open printer none/prn: No such file or directory"},
        {"lonely.fifo", false, "cannot open printer lonely.fifo: no program reads the FIFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        open(c.printer);
        EXPECT_EQ(prnwhy(*pc, 59), "");
        EXPECT_EQ(ok(ioctl(0x00)), c.opens);
        const Regs w = write("data");
        EXPECT_FALSE(ok(w));
        EXPECT_NE(w.ax, 4) << "no count of bytes written";
        EXPECT_EQ(prnwhy(*pc, 59), c.why);
    }
}

TEST_F(Prn, ALongPathIsShortenedFromTheLeft) {
    const std::string path = "/no/such/place/with/a/rather/long/name/for/a/printer/device.prn";
    open(path);
    EXPECT_FALSE(ok(write("x")));
    const std::string why = prnwhy(*pc, 59);
    const std::string tail = ": No such file or directory";
    EXPECT_EQ(why.size(), 59u);
    EXPECT_EQ(why.rfind("cannot open printer ...", 0), 0u) << why;
    const size_t keep = 59 - std::strlen("cannot open printer ...") - tail.size();
    EXPECT_EQ(why, "cannot open printer ..." + path.substr(path.size() - keep) + tail);
}

TEST_F(Prn, AFifoWithAReaderGetsTheBytesAndOneThatLeavesIsAFailureNotASignal) {
    ASSERT_EQ(::mkfifo("p.fifo", 0600), 0);
    const int rd = ::open("p.fifo", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(rd, 0);
    open("p.fifo");
    ASSERT_TRUE(ok(write("page")));
    char buf[8] = {};
    ASSERT_EQ(::read(rd, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "page");
    // The reader leaves in the middle of a dump: the page's write fails.
    ASSERT_TRUE(ok(ioctl(0x01, 0x00E0)));
    ASSERT_TRUE(ok(write("lost")));
    ::close(rd);
    const Regs end = ioctl(0x01, 0x00C0);
    EXPECT_FALSE(ok(end));
    EXPECT_EQ(end.ax, 0x1D) << "write fault";
    EXPECT_EQ(prnwhy(*pc, 59), "cannot write printer p.fifo: Broken pipe");
    sigset_t pend;
    ASSERT_EQ(sigpending(&pend), 0);
    EXPECT_FALSE(sigismember(&pend, SIGPIPE));
    EXPECT_FALSE(pc->prn.raw) << "raw mode ends with the dump, failed or not";
    // Outside a dump, with the reader gone, the printer does not open.
    EXPECT_FALSE(ok(write("more")));
    EXPECT_EQ(prnwhy(*pc, 59), "cannot open printer p.fifo: no program reads the FIFO");
}

// Between raw mode on and off the writes are gathered: nothing reaches the
// printer until the end of the dump, then all of it in one write. Two
// machines dumping into one file at the same time leave two whole pages,
// each where its dump ended.
TEST_F(Prn, ADumpGoesToThePrinterAsOneWrite) {
    ASSERT_EQ(::mkfifo("p.fifo", 0600), 0);
    const int rd = ::open("p.fifo", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(rd, 0);
    open("p.fifo");
    ASSERT_TRUE(ok(ioctl(0x01, 0x00E0)));
    std::string page;
    for (int i = 0; i < 82; ++i) {
        const std::string line = "line " + std::to_string(i) + std::string(700, static_cast<char>(i)) + "\r\n";
        ASSERT_TRUE(ok(write(line)));
        page += line;
    }
    // Asking for the device information inside the dump keeps what it gathered.
    const Regs info = ioctl(0x00);
    ASSERT_TRUE(ok(info));
    EXPECT_EQ(info.dx & 0x20, 0x20);
    char buf[4096];
    EXPECT_EQ(::read(rd, buf, sizeof buf), -1) << "nothing before the dump's end";
    EXPECT_EQ(errno, EAGAIN);
    // The FIFO holds 64 KB: the page of about 58 KB fits whole.
    ASSERT_TRUE(ok(ioctl(0x01, 0x00C0)));
    std::string got;
    for (ssize_t n; (n = ::read(rd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(got, page);
    ::close(rd);

    tst::PcPtr other = std::move(pc);
    open("out.prn");
    auto rawon = [](Pc& m, bool on) {
        Regs r;
        r.ax = 0x4401;
        r.bx = 4;
        r.dx = on ? 0x00E0 : 0x00C0;
        int86(m, 0x21, r);
        return ok(r);
    };
    auto put = [](Pc& m, char c) {
        pokeb(m, pcbuf, 0, static_cast<uint8_t>(c));
        Regs r;
        r.ax = 0x4000;
        r.bx = 4;
        r.cx = 1;
        r.ds = pcbuf;
        int86(m, 0x21, r);
        return ok(r);
    };
    other->prn.path = "out.prn";
    ASSERT_TRUE(rawon(*pc, true));
    ASSERT_TRUE(rawon(*other, true));
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(put(*pc, 'a'));
        ASSERT_TRUE(put(*other, 'b'));
    }
    ASSERT_TRUE(rawon(*other, false));
    ASSERT_TRUE(rawon(*pc, false));
    EXPECT_EQ(tst::slurp("out.prn"), std::string(10, 'b') + std::string(10, 'a'));
}

// The printer is opened for each dump and closed after it: a printer file
// renamed or removed between dumps is made anew by the next one, and the
// renamed one keeps what it had.
TEST_F(Prn, EachDumpOpensThePrinterAnew) {
    open("out.prn");
    auto dump = [&](const std::string& bytes) {
        const Regs r = ioctl(0x00);
        ASSERT_TRUE(ok(r));
        ASSERT_TRUE(ok(ioctl(0x01, static_cast<uint16_t>((r.dx | 0x20) & 0xFF))));
        ASSERT_TRUE(ok(write(bytes)));
        ASSERT_TRUE(ok(ioctl(0x01, static_cast<uint16_t>(r.dx & 0xDF))));
    };
    dump("first");
    ASSERT_EQ(::rename("out.prn", "page1.prn"), 0);
    dump("second");
    EXPECT_EQ(tst::slurp("page1.prn"), "first");
    EXPECT_EQ(tst::slurp("out.prn"), "second");
    ASSERT_EQ(::unlink("out.prn"), 0);
    dump("third");
    EXPECT_EQ(tst::slurp("out.prn"), "third");
    ASSERT_EQ(::unlink("out.prn"), 0);
    ASSERT_TRUE(ok(write("cooked")));
    EXPECT_EQ(tst::slurp("out.prn"), "cooked");
}

// A terminal is raw for the dump (a line feed is not turned into CR LF)
// and gets its own settings back afterwards.
TEST_F(Prn, ATerminalIsRawWhileAskedAndRestoredAfter) {
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios before;
    ASSERT_EQ(::tcgetattr(slave, &before), 0);
    ASSERT_TRUE(before.c_oflag & OPOST);
    open(name);
    const Regs info = ioctl(0x00);
    ASSERT_TRUE(ok(info));
    ASSERT_TRUE(ok(ioctl(0x01, static_cast<uint16_t>((info.dx | 0x20) & 0xFF))));
    termios during;
    ASSERT_EQ(::tcgetattr(slave, &during), 0);
    EXPECT_FALSE(during.c_oflag & OPOST);
    EXPECT_FALSE(during.c_lflag & ICANON);
    const std::string data = std::string("\x1b" "L\x02\x00\x80\x80\r\n", 8) + "\x1a\n";
    ASSERT_TRUE(ok(write(data)));
    ASSERT_TRUE(ok(ioctl(0x01, static_cast<uint16_t>(info.dx & 0xDF))));
    termios after;
    ASSERT_EQ(::tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    std::string got;
    char buf[64];
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<size_t>(n));
        if (n <= 0 || got.size() >= data.size()) break;
    }
    EXPECT_EQ(got, data);
    pc.reset();
    ::close(slave);
    ::close(master);
}

// A terminal that takes nothing (a pty whose other end never reads, as an
// offline serial printer): the dump fails after 5 seconds without
// progress, its message whole within the box's 59 characters however
// long the path, and the terminal has its settings back.
struct StuckTty : Prn {
    int master = -1, slave = -1;
    char name[128] = {};
    termios before{};
    void SetUp() override {
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        ASSERT_EQ(::tcgetattr(slave, &before), 0);
        ASSERT_TRUE(before.c_oflag & OPOST);
    }
    void TearDown() override {
        pc.reset();
        ::close(slave);
        ::close(master);
    }
    // A dump of 120 000 bytes, more than the pty holds; the final set call.
    Regs dump() {
        EXPECT_TRUE(ok(ioctl(0x01, 0x00E0)));
        const std::string half(60000, 'x');
        EXPECT_TRUE(ok(write(half)));
        EXPECT_TRUE(ok(write(half)));
        return ioctl(0x01, 0x00C0);
    }
    void cooked() {
        termios now;
        ASSERT_EQ(::tcgetattr(slave, &now), 0);
        EXPECT_EQ(now.c_oflag, before.c_oflag);
        EXPECT_EQ(now.c_lflag, before.c_lflag);
        EXPECT_EQ(now.c_iflag, before.c_iflag);
    }
};

TEST_F(StuckTty, FailsTheDumpAfterFiveSecondsWithoutProgress) {
    const std::string path = "a/rather/long/folder/name/leading/to/the/printer/terminal";
    fs::create_directories(fs::path(path).parent_path());
    fs::create_symlink(name, path);
    open(path);
    const auto t0 = std::chrono::steady_clock::now();
    const Regs end = dump();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_FALSE(ok(end));
    EXPECT_EQ(end.ax, 0x1D);
    // 5 seconds after the last byte the pty took: it may take a few more
    // once its line discipline has moved what it holds, a wait or two
    // after the first.
    EXPECT_GE(took, 4.9);
    EXPECT_LT(took, 16.0);
    const std::string why = prnwhy(*pc, 59);
    const std::string tail = "/terminal: not read for 5 seconds";
    EXPECT_LE(why.size(), 59u);
    EXPECT_EQ(why.rfind("cannot write printer ...", 0), 0u) << why;
    ASSERT_GE(why.size(), tail.size());
    EXPECT_EQ(why.substr(why.size() - tail.size()), tail) << why;
    cooked();
}

// Ended by a signal while the dump waits on the terminal: the settings
// come back before the program ends as that signal ends it.
TEST_F(StuckTty, ASignalThatEndsTheProgramRestoresTheTerminal) {
    open(name);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
            (void)dump();
            ::_exit(0);
        }
        // Raw, then well inside the write that waits.
        termios now{};
        for (int i = 0; i < 200; ++i) {
            ASSERT_EQ(::tcgetattr(slave, &now), 0);
            if ((now.c_oflag & OPOST) == 0) break;
            ::usleep(10000);
        }
        EXPECT_FALSE(now.c_oflag & OPOST) << "the dump made the terminal raw";
        ::usleep(300000);
        ASSERT_EQ(::kill(child, sig), 0);
        int st = 0;
        ASSERT_EQ(::waitpid(child, &st, 0), child);
        EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << st;
        cooked();
        ASSERT_EQ(::tcflush(slave, TCOFLUSH), 0);
        ASSERT_EQ(::tcsetattr(slave, TCSANOW, &before), 0);
    }
}

TEST_F(Prn, PicturesTakeTheLowestFreeNumber) {
    open("out.prn");
    Regs r;
    r.ax = 0x0010;
    int86(*pc, 0x10, r);
    pc->ega.plane[1][80 * 10 + 3] = 0xFF;
    std::string stem, err;
    ASSERT_TRUE(pcpict(*pc, stem, err)) << err;
    EXPECT_EQ(stem, "tarvo001");
    { std::ofstream("tarvo002.csv") << "a table of its own"; }
    { std::ofstream("tarvo003.png") << "a picture of its own"; }
    ASSERT_TRUE(pcpict(*pc, stem, err)) << err;
    EXPECT_EQ(stem, "tarvo004");
    EXPECT_EQ(tst::slurp("tarvo003.png"), "a picture of its own");
    EXPECT_FALSE(fs::exists("tarvo002.png"));
    tst::Png img;
    ASSERT_TRUE(tst::readpng("tarvo004.png", img));
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.height, 350);
    EXPECT_EQ(img.at(24, 10), 2);
    EXPECT_EQ(img.at(23, 10), 0);
    for (int n = 5; n <= 999; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "tarvo%03d.png", n);
        std::ofstream{name};
    }
    ASSERT_TRUE(pcpict(*pc, stem, err)) << err;
    EXPECT_EQ(stem, "tarvo1000");
    EXPECT_TRUE(fs::exists("tarvo1000.png"));
}

TEST_F(Prn, APictureThatCannotBeCreatedLeavesNothing) {
    open("out.prn");
    fs::create_directory("gone");
    fs::current_path("gone");
    fs::remove(fs::current_path());
    std::string stem, err;
    EXPECT_FALSE(pcpict(*pc, stem, err));
    EXPECT_EQ(err, "cannot create tarvo001.png: No such file or directory");
    fs::current_path(dir.path());
}

// Gives `kind` (a key, or the window closed) at its third poll.
struct KeyWindow : Presenter {
    explicit KeyWindow(InputEvent::Kind k) : kind(k) {}
    InputEvent::Kind kind;
    int polls = 0;
    void present(const ScreenImage&) override {}
    bool poll(InputEvent& ev) override {
        ++polls;
        if (polls == 1) std::fputs("waiting\n", stderr);
        if (polls != 3) return false;
        ev.kind = kind;
        ev.scan = 0x1C;
        ev.chr = '\r';
        return true;
    }
};

// In a window the stop's lines go to standard error as well, and the
// program waits for a key or the window's closing before it ends with
// status 1.
TEST(ConstopDeathTest, InAWindowTheLinesStayUntilAKeyOrTheClose) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (InputEvent::Kind k : {InputEvent::key, InputEvent::quit}) {
        SCOPED_TRACE(k == InputEvent::key ? "key" : "closed");
        EXPECT_EXIT(
            {
                std::string err;
                tst::PcPtr pc = tst::hlopen(tst::quiet(), err);
                if (!pc) std::exit(9);
                pc->win = std::make_unique<KeyWindow>(k);
                constop(*pc, "first line\nsecond line\n");
            },
            ::testing::ExitedWithCode(1), "^first line\nsecond line\nwaiting\n$");
    }
}

TEST(ConstopDeathTest, HeadlessTheConsoleAloneAndNoWait) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string err;
            tst::PcPtr pc = tst::hlopen(tst::quiet(), err);
            if (!pc) std::exit(9);
            constop(*pc, "first line\nsecond line\n");
        },
        ::testing::ExitedWithCode(1), "^$");
}

}  // namespace
}  // namespace tarvo
