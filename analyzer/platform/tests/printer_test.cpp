// The printer behind DOS handle 4 (int 21h 44h and 40h) on files, FIFOs,
// terminals and failing devices; the numbered picture of the dump; the
// start-up stop in a window.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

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
    ::close(rd);
    const Regs w = write("lost");
    EXPECT_FALSE(ok(w));
    EXPECT_EQ(prnwhy(*pc, 59), "cannot write printer p.fifo: Broken pipe");
    sigset_t pend;
    ASSERT_EQ(sigpending(&pend), 0);
    EXPECT_FALSE(sigismember(&pend, SIGPIPE));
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
