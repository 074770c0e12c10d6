// The presentation: rendering the screen for a window (with the cursor
// overlay) and for snapshots, input from the window, the console in a
// window, and the fonts.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/machine/bus/bios_data.h"
#include "platform/video/ega.h"
#include "platform/machine/bus/machine.h"
#include "platform/video/bios/video_bios.h"
#include "platform/presentation/snapshot.h"
#include "testing/headless.h"
#include "testing/png.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

struct FakeWindow : Presenter {
    int presents = 0;
    ScreenImage last;
    std::deque<InputEvent> events;
    void present(const ScreenImage& img) override {
        ++presents;
        last = img;
    }
    bool poll(InputEvent& ev) override {
        if (events.empty()) return false;
        ev = events.front();
        events.pop_front();
        return true;
    }
};

struct Windowed : ::testing::Test {
    tst::PcPtr pc;
    FakeWindow* win = nullptr;
    void SetUp() override {
        std::string err;
        pc = tst::hlopen(PcConfig{}, err);
        ASSERT_NE(pc, nullptr) << err;
        auto w = std::make_unique<FakeWindow>();
        win = w.get();
        pc->win = std::move(w);
    }
    void TearDown() override { pc.reset(); }
    Regs call(uint8_t vec, uint16_t ax, uint16_t bx = 0) {
        Regs r;
        r.ax = ax;
        r.bx = bx;
        int86(*pc, vec, r);
        return r;
    }
    void key(uint8_t scan, uint8_t chr) {
        InputEvent ev;
        ev.kind = InputEvent::key;
        ev.scan = scan;
        ev.chr = chr;
        win->events.push_back(ev);
    }
};

TEST_F(Windowed, FramePresentsTheModeWithItsPaletteAndTheCursorOverlay) {
    call(0x10, 0x0010);
    pc->ega.plane[2][100 * 80 + 10] = 0x80;  // pixel (80, 100) = 4
    call(0x10, 0x1000, 0x2A04);              // palette register 4 = 2Ah
    call(0x33, 0x0000);
    pcframe(*pc);
    EXPECT_EQ(win->presents, 1);
    EXPECT_EQ(win->last.width, 640);
    EXPECT_EQ(win->last.height, 350);
    EXPECT_EQ(win->last.pixels[100 * 640 + 80], 4);
    EXPECT_EQ(win->last.pixels[100 * 640 + 81], 0);
    EXPECT_EQ(win->last.rgb[4], egargb(0x2A));
    EXPECT_FALSE(win->last.cursor) << "hidden after the reset";
    call(0x33, 0x0001);
    InputEvent mv;
    mv.kind = InputEvent::motion;
    mv.x = 123;
    mv.y = 321;
    win->events.push_back(mv);
    call(0x33, 0x0003);
    pcframe(*pc);
    EXPECT_TRUE(win->last.cursor);
    EXPECT_EQ(win->last.cursorx, 123);
    EXPECT_EQ(win->last.cursory, 321);
    EXPECT_EQ(win->last.pixels[321 * 640 + 123], 0) << "the cursor is no part of the pixels";
}

// A window that hands out one motion to the centre of its picture, in the
// rows of the image it showed last, as the SDL window does.
struct CentreWindow : Presenter {
    int rows = 350;  // the window's rows before its first picture
    int motions = 0;
    void present(const ScreenImage& img) override { rows = img.height; }
    bool poll(InputEvent& ev) override {
        if (motions == 0) return false;
        --motions;
        ev = InputEvent{};
        ev.kind = InputEvent::motion;
        ev.x = 320;
        ev.y = rows / 2;
        return true;
    }
};

// The pointer at the centre of the window when the analyzer's first reset
// comes: the driver reads the centre of the mode the reset set up, from
// the text screen as from a graphics mode of the other height.
TEST(WindowMouse, ThePointerWhereItStandsAfterAReset) {
    struct Case {
        const char* what;
        uint16_t before, mode;  // modes set (int 10h) and shown, then set for the reset
        int y;                  // the driver's row of the centre
    };
    const Case cases[] = {
        {"text, then CGA", 0x0003, 0x0006, 100},
        {"text, then EGA", 0x0003, 0x0010, 175},
        {"EGA, then CGA", 0x0010, 0x0006, 100},
        {"CGA, then EGA", 0x0006, 0x0010, 175},
        {"CGA, then CGA", 0x0006, 0x0006, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        tst::PcPtr pc = tst::hlopen(PcConfig{}, err);
        ASSERT_NE(pc, nullptr) << err;
        auto w = std::make_unique<CentreWindow>();
        CentreWindow* win = w.get();
        pc->win = std::move(w);
        Regs r;
        r.ax = c.before;
        int86(*pc, 0x10, r);
        pcframe(*pc);
        r = Regs{};
        r.ax = c.mode;
        int86(*pc, 0x10, r);
        r = Regs{};
        int86(*pc, 0x33, r);  // reset
        win->motions = 1;
        r = Regs{};
        r.ax = 0x0003;
        int86(*pc, 0x33, r);
        EXPECT_EQ(r.cx, 320);
        EXPECT_EQ(r.dx, c.y);
        pc.reset();
    }
}

TEST_F(Windowed, WindowInputReachesKeyboardAndMouse) {
    call(0x10, 0x0006);
    call(0x33, 0x0000);
    key(0x1F, 's');
    InputEvent down;
    down.kind = InputEvent::down;
    down.button = 1;
    down.x = 70;
    down.y = 170;
    win->events.push_back(down);
    Regs k = call(0x16, 0x0100);
    ASSERT_EQ(k.flags & flagzf, 0);
    EXPECT_EQ(k.ax, 0x1F73);
    Regs p = call(0x33, 0x0005, 1);
    EXPECT_EQ(p.bx, 1);
    EXPECT_EQ(p.cx, 70);
    EXPECT_EQ(p.dx, 170);
    InputEvent quit;
    quit.kind = InputEvent::quit;
    win->events.push_back(quit);
    EXPECT_FALSE(pcquit(*pc));
    call(0x16, 0x0100);
    EXPECT_TRUE(pcquit(*pc));
}

TEST_F(Windowed, ConsoleWritesTheTextScreenAndReadsKeysWithEcho) {
    conout(*pc, "Select a source: ");
    EXPECT_EQ(peekb(*pc, 0xB800, 0), 'S');
    EXPECT_EQ(peekb(*pc, 0xB800, 2 * 16), ' ');
    key(0x1E, 'a');
    key(0x30, 'b');
    key(0x0E, 0x08);
    key(0x2E, 'c');
    key(0x1C, 0x0D);
    std::string line;
    ASSERT_TRUE(conline(*pc, line));
    EXPECT_EQ(line, "ac");
    EXPECT_EQ(peekb(*pc, 0xB800, 2 * 17), 'a');
    EXPECT_EQ(peekb(*pc, 0xB800, 2 * 18), 'c');
    EXPECT_EQ(peekb(*pc, 0xB800, 2 * 19), ' ');
    EXPECT_EQ(call(0x10, 0x0300).dx, mkw(1, 0));
    conout(*pc, "two\nlines");
    EXPECT_EQ(peekb(*pc, 0xB800, 2 * 80), 't');
    EXPECT_EQ(peekb(*pc, 0xB800, 2 * 160), 'l');
}

TEST_F(Windowed, ConsoleLineEndsWhenTheWindowCloses) {
    key(0x1E, 'a');
    InputEvent quit;
    quit.kind = InputEvent::quit;
    win->events.push_back(quit);
    std::string line;
    EXPECT_FALSE(conline(*pc, line));
}

TEST(Snapshot, TextModeAsRenderedWithTheFontAndColours) {
    std::string err;
    tst::PcPtr pc = tst::hlopen(PcConfig{}, err);
    ASSERT_NE(pc, nullptr) << err;
    pokew(*pc, 0xB800, 2 * (3 * 80 + 4), 0x1E41);  // 'A', yellow on blue
    const tst::Scratch dir("snap");
    const std::string path = (dir / "text.png").string();
    ScreenImage img;
    pcrender(*pc, img);
    ASSERT_TRUE(pngsnap(path, img, pcvalues(*pc), err)) << err;
    tst::Png png;
    ASSERT_TRUE(tst::readpng(path, png));
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 350);
    for (int line = 0; line < 14; ++line)
        for (int bit = 0; bit < 8; ++bit) {
            const bool on = (pc->font14.bits[14 * 'A' + line] >> (7 - bit)) & 1;
            const uint32_t want = on ? 0xFFFF55 : 0x0000AA;
            ASSERT_EQ(png.palette.at(png.at(4 * 8 + bit, 3 * 14 + line)), want) << line << " " << bit;
        }
}

// The file of a failed snapshot: an existing target keeps its content
// and no temporary file is left beside it.
int failedsnap(const std::string& dir) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = {};
    small.rlim_cur = small.rlim_max = 100;  // bytes a file may grow to
    ::setrlimit(RLIMIT_FSIZE, &small);
    ScreenImage img;
    for (size_t i = 0; i < sizeof img.pixels; ++i) img.pixels[i] = static_cast<uint8_t>(i * 7 % 16);
    std::string err;
    const std::string keep = dir + "/keep.png";
    if (pngsnap(keep, img, 16, err)) return 1;
    if (err.find("snap " + keep + ": ") != 0 || err.find(std::strerror(EFBIG)) == std::string::npos) {
        std::fprintf(stderr, "message: %s\n", err.c_str());
        return 2;
    }
    if (tst::slurp(keep) != "precious") return 3;
    int files = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir)) ++files;
    return files == 1 ? 0 : 4;
}

TEST(Snapshot, FailedWriteLeavesTheTargetAsItWas) {
    tst::Scratch dir("tarvo_snap");
    std::ofstream(dir / "keep.png") << "precious";
    EXPECT_EXIT(std::exit(failedsnap(dir.path().string())), ::testing::ExitedWithCode(0), "");
}

// Targets that are refused and left alone: paths into the process's own
// descriptors (here one open on a log, appended to as standard output
// would be), also through a link of the caller's, and files whose mode
// gives their owner no write permission, whoever runs the test (the
// superuser too). A file its owner may write is replaced.
TEST(Snapshot, DescriptorsAndReadOnlyFilesAreRefused) {
    namespace fs = std::filesystem;
    tst::Scratch dir("tarvo_snapref");
    const std::string log = (dir / "log.txt").string();
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "kept\n", 5), 5);
    const std::string n = std::to_string(fd);
    fs::create_symlink("/dev/fd/" + n, dir / "out.png");
    fs::create_symlink("/proc/self/fd", dir / "fds");
    const char* const fdwhy = "leads to an open file descriptor (as /dev/stdout and /dev/fd/N do); refused";
    const char* const rowhy = "read-only (its owner may not write it); refused";
    struct Case {
        std::string path;
        int mode;         // a file of this mode made at path first; 0: none
        const char* why;  // null: replaced
    };
    const Case cases[] = {
        {"/dev/fd/" + n, 0, fdwhy},
        {"/proc/self/fd/" + n, 0, fdwhy},
        {"/proc/" + std::to_string(::getpid()) + "/fd/" + n, 0, fdwhy},
        {"/proc/thread-self/fd/" + n, 0, fdwhy},
        {(dir / "out.png").string(), 0, fdwhy},
        {(dir / "fds").string() + "/" + n, 0, fdwhy},
        {"/dev/stdout", 0, fdwhy},
        {"/dev/stderr", 0, fdwhy},
        {(dir / "r444.png").string(), 0444, rowhy},
        {(dir / "r400.png").string(), 0400, rowhy},
        {(dir / "r066.png").string(), 0066, rowhy},
        {(dir / "w200.png").string(), 0200, nullptr},
        {(dir / "w644.png").string(), 0644, nullptr},
    };
    ScreenImage img;
    for (size_t i = 0; i < sizeof img.pixels; ++i) img.pixels[i] = static_cast<uint8_t>(i % 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.mode != 0) {
            std::ofstream(c.path) << "old";
            ASSERT_EQ(::chmod(c.path.c_str(), static_cast<mode_t>(c.mode)), 0);
        }
        std::string err;
        const bool wrote = pngsnap(c.path, img, 16, err);
        if (c.why == nullptr) {
            EXPECT_TRUE(wrote) << err;
            EXPECT_EQ(fs::status(c.path).permissions(), static_cast<fs::perms>(c.mode));
            continue;
        }
        EXPECT_FALSE(wrote);
        EXPECT_EQ(err, "snap " + c.path + ": " + c.why);
        if (c.mode != 0) {
            EXPECT_EQ(::chmod(c.path.c_str(), 0644), 0);
            EXPECT_EQ(tst::slurp(c.path), "old");
        }
    }
    ::close(fd);
    EXPECT_EQ(tst::slurp(log), "kept\n");
    size_t files = 0;
    for ([[maybe_unused]] const auto& f : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 3u + 5u) << "no temporary file left";
}

TEST(Snapshot, MonochromeAttributes) {
    PcConfig cfg;
    cfg.mono = true;
    std::string err;
    tst::PcPtr pc = tst::hlopen(cfg, err);
    ASSERT_NE(pc, nullptr) << err;
    // Full block (every pixel ink) and blank (every pixel paper) under
    // each attribute; row 13 of a blank shows the underline.
    struct Case {
        uint8_t attr;
        int ink, paper, underline;
    };
    const Case cases[] = {
        {0x07, 7, 0, 0}, {0x0F, 15, 0, 0}, {0x70, 0, 7, 7}, {0x01, 7, 0, 7}, {0x09, 15, 0, 15}, {0x00, 0, 0, 0},
    };
    for (int i = 0; i < 6; ++i) {
        pokew(*pc, 0xB000, static_cast<uint16_t>(2 * (10 * 80 + 2 * i)), mkw(cases[i].attr, 0xDB));
        pokew(*pc, 0xB000, static_cast<uint16_t>(2 * (10 * 80 + 2 * i + 1)), mkw(cases[i].attr, ' '));
    }
    ScreenImage img;
    pcrender(*pc, img);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(int(cases[i].attr));
        EXPECT_EQ(img.pixels[(140 + 5) * 640 + 16 * i + 3], cases[i].ink);
        EXPECT_EQ(img.pixels[(140 + 5) * 640 + 16 * i + 8 + 3], cases[i].paper);
        EXPECT_EQ(img.pixels[(140 + 13) * 640 + 16 * i + 8 + 3], cases[i].underline);
    }
}

TEST(Snapshot, ModeSixHasTwoColours) {
    std::string err;
    tst::PcPtr pc = tst::hlopen(PcConfig{}, err);
    ASSERT_NE(pc, nullptr) << err;
    Regs r;
    r.ax = 0x0006;
    int86(*pc, 0x10, r);
    pokeb(*pc, 0xB800, 8192 + 80 * 5 + 2, 0x81);  // row 11, pixels 16 and 23
    ScreenImage img;
    pcrender(*pc, img);
    EXPECT_EQ(pcvalues(*pc), 2);
    EXPECT_EQ(img.height, 200);
    EXPECT_EQ(img.pixels[11 * 640 + 16], 1);
    EXPECT_EQ(img.pixels[11 * 640 + 17], 0);
    EXPECT_EQ(img.pixels[11 * 640 + 23], 1);
    EXPECT_EQ(img.pixels[10 * 640 + 16], 0);
}

TEST(Fonts, PcCodesMapThroughUnicode) {
    Font f14, f8;
    std::string err;
    ASSERT_TRUE(fontsload("", f14, f8, err)) << err;
    auto glyph = [](const Font& f, int c) { return std::vector<uint8_t>(f.bits + f.height * c, f.bits + f.height * (c + 1)); };
    auto blank = [&](const Font& f, int c) {
        for (uint8_t b : glyph(f, c))
            if (b != 0) return false;
        return true;
    };
    for (const Font* f : {&f14, &f8}) {
        SCOPED_TRACE(f->height);
        EXPECT_TRUE(blank(*f, 0));
        EXPECT_TRUE(blank(*f, ' '));
        EXPECT_FALSE(blank(*f, 'A'));
        EXPECT_NE(glyph(*f, 'A'), glyph(*f, 'B'));
        // 0C4h is the horizontal box line: one full row of pixels.
        bool fullrow = false;
        for (uint8_t b : glyph(*f, 0xC4)) fullrow = fullrow || b == 0xFF;
        EXPECT_TRUE(fullrow);
        // 0DBh is the full block.
        for (uint8_t b : glyph(*f, 0xDB)) EXPECT_EQ(b, 0xFF);
        EXPECT_FALSE(blank(*f, 0x01));  // the smiling face
        EXPECT_FALSE(blank(*f, 0xE1));  // sharp s
    }
    EXPECT_EQ(cp437(0x41), U'A');
    EXPECT_EQ(cp437(0x80), U'Ç');
    EXPECT_EQ(cp437(0xB3), U'│');
    EXPECT_EQ(cp437(0xFE), U'■');
    EXPECT_EQ(cp437(0x7F), U'⌂');
}

TEST(Fonts, MissingFolderNamesThePackage) {
    PcConfig cfg;
    cfg.headless = true;
    cfg.fontdir = ::testing::TempDir() + "no_fonts_here";
    std::string err;
    EXPECT_EQ(pcopen(cfg, err), nullptr);
    EXPECT_NE(err.find("console-setup-linux"), std::string::npos) << err;
    EXPECT_NE(err.find("no_fonts_here"), std::string::npos) << err;
    EXPECT_NE(err.find(std::strerror(ENOENT)), std::string::npos) << err;
}

}  // namespace
}  // namespace tarvo
