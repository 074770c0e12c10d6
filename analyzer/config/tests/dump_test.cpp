// The dump command's work: printer, picture and table of a known trace;
// the error box of a failing printer or file, and the dump going on.
#include "config/dump.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/report/error_box.h"
#include "core/input/input.h"
#include "display/plot.h"
#include "display/printer_dump.h"
#include "display/video.h"
#include "platform/pc.h"
#include "testing/headless.h"
#include "testing/pixel.h"
#include "testing/png.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A screen with a graticule and the trace h[p] = p mod 401 drawn.
struct Traced : tst::Screen {
    Trace t;
    Traced(int16_t request, const std::string& printer, const std::string& script = "") {
        PcConfig cfg = tst::quiet();
        cfg.printer = printer;
        if (!script.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            cfg.script = tst::tempfile(std::string("prtscr_") + info->name() + ".script", script);
        }
        std::string err;
        if (!tst::scropen(*this, cfg, err)) {
            ADD_FAILURE() << err;
            return;
        }
        tst::scrini(*this, request);
        gratic(v, 3);
        int16_t h[512];
        for (int p = 0; p < 512; ++p) h[p] = static_cast<int16_t>(p % 401);
        planes(v, 0x0102);
        plotrc(v, t, h, 512);
        planes(v, 0x000F);
    }
};

TEST(Prtscr, TableOfTheLiveTrace) {
    struct Case {
        const char* what;
        int16_t request, jfun;
        int32_t srate;
        const char* header;
        std::vector<std::pair<int, const char*>> rows;  // column, its line
    };
    const Case cases[] = {
        {"EGA spectrum",
         0,
         1,
         6000,
         "column,frequency_hz,level_db",
         {{0, "0,0,87.25"}, {1, "1,5.859375,87"}, {100, "100,585.9375,62.25"}, {349, "349,2044.921875,0"},
          {400, "400,2343.75,0"}, {511, "511,2994.140625,59.75"}}},
        {"CGA spectrum",
         1,
         1,
         6000,
         "column,frequency_hz,level_db",
         {{0, "0,0,99.5"}, {100, "100,585.9375,74.5"}, {101, "101,591.796875,74.5"}, {400, "400,2343.75,0"}}},
        {"EGA cepstrum, the axis counted down",
         0,
         3,
         6000,
         "column,frequency_hz,level_db",
         {{0, "0,3000,87.25"}, {256, "256,1500,23.25"}, {511, "511,5.859375,59.75"}}},
        {"CGA waveform",
         1,
         2,
         8000,
         "column,frequency_hz,height",
         {{3, "3,23.4375,3"}, {200, "200,1562.5,200"}, {450, "450,3515.625,49"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tst::Scratch dir{"prtscr_table", tst::Cwd::enter};
        Traced s(c.request, "tarvo.prn");
        ASSERT_NE(s.pc, nullptr);
        prtscr(s.v, s.t, c.jfun, c.srate);
        const std::vector<std::string> got = lines(tst::slurp("tarvo001.csv"));
        ASSERT_EQ(got.size(), 513u);
        EXPECT_EQ(got[0], c.header);
        for (int col = 0; col < 512; ++col) EXPECT_EQ(got[1 + col].rfind(std::to_string(col) + ",", 0), 0u);
        for (const auto& [col, line] : c.rows) EXPECT_EQ(got[1 + col], line);
    }
}

TEST(Prtscr, PrinterPictureAndTableEachDump) {
    tst::Scratch dir{"prtscr", tst::Cwd::enter};
    Traced s(0, "out.prn");
    ASSERT_NE(s.pc, nullptr);
    prtscr(s.v, s.t, 1, 6000);
    prtscr(s.v, s.t, 1, 6000);
    // What scrdmp alone sends, twice.
    const std::string one = tst::slurp("out.prn").substr(0, tst::slurp("out.prn").size() / 2);
    {
        tst::Scratch alone{"prtscr_alone", tst::Cwd::enter};
        Traced r(0, "ref.prn");
        ASSERT_TRUE(scrdmp(r.v, 2));
        EXPECT_EQ(tst::slurp("ref.prn"), one);
    }
    EXPECT_EQ(tst::slurp("out.prn"), one + one);
    for (const char* stem : {"tarvo001", "tarvo002"}) {
        SCOPED_TRACE(stem);
        tst::Png img;
        ASSERT_TRUE(tst::readpng(std::string(stem) + ".png", img));
        for (int y = 0; y < 350; y += 7)
            for (int x = 0; x < 640; x += 3) ASSERT_EQ(img.at(x, y), tst::pixel(s.v, x, y)) << x << "," << y;
        EXPECT_EQ(lines(tst::slurp(std::string(stem) + ".csv")).size(), 513u);
    }
    EXPECT_FALSE(pcquit(*s.pc));
    EXPECT_FALSE(pcfail(*s.pc));
    EXPECT_EQ(kbpoll(*s.pc), 0) << "no box, no key";
}

// A printer that refuses: the box names it while it waits, the screen
// comes back whole, the picture and the table are still saved and the
// box takes the key that closed it (the next key is left for the command
// stage).
TEST(Prtscr, AFailingPrinterGetsTheBoxAndTheDumpGoesOn) {
    struct Case {
        const char* printer;
        const char* msg;
    };
    const Case cases[] = {{"/dev/full", "cannot write printer /dev/full: No space left on device"},
                          {"none/out.prn", "cannot open printer none/out.prn: No such file or directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        tst::Scratch dir{"prtscr_fail", tst::Cwd::enter};
        const std::string png = (dir / "box.png").string();
        Traced s(0, c.printer, "1 snap " + png + "\n1 key x\n1 key y\n");
        ASSERT_NE(s.pc, nullptr);
        const std::vector<uint8_t> before = tst::fbytes(s.v);
        ::testing::internal::CaptureStderr();
        prtscr(s.v, s.t, 1, 6000);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("tarvo: dump: ") + c.msg + "\n");
        EXPECT_TRUE(pcfail(*s.pc)) << "the run ends with status 1";
        EXPECT_EQ(tst::fbytes(s.v), before);
        EXPECT_FALSE(pcquit(*s.pc));
        EXPECT_EQ(kbpoll(*s.pc), 'y');
        EXPECT_TRUE(fs::exists("tarvo001.png"));
        EXPECT_EQ(lines(tst::slurp("tarvo001.csv")).size(), 513u);

        Traced ref(0, "ref.prn");
        ASSERT_NE(ref.pc, nullptr);
        xtext(ref.v, 20, 6, 12, c.msg);
        tst::Png box;
        ASSERT_TRUE(tst::readpng(png, box));
        for (int y = 6 * 14; y < 7 * 14; ++y)
            for (int x = 0; x < 640; ++x) ASSERT_EQ(box.at(x, y), tst::pixel(ref.v, x, y)) << x << "," << y;
    }
}

// Printer and picture both failing (the current folder is gone): one box
// each, each waiting for its own key and taking it; the third key stays.
TEST(Prtscr, EveryFailureItsOwnBox) {
    tst::Scratch dir{"prtscr_gone", tst::Cwd::enter};
    Traced s(0, "tarvo.prn", "1 key a\n1 key b\n1 key c\n");
    ASSERT_NE(s.pc, nullptr);
    fs::create_directory("gone");
    fs::current_path("gone");
    fs::remove(fs::current_path());
    const std::vector<uint8_t> before = tst::fbytes(s.v);
    prtscr(s.v, s.t, 1, 6000);
    fs::current_path(dir.path());
    EXPECT_EQ(tst::fbytes(s.v), before);
    EXPECT_FALSE(pcquit(*s.pc));
    EXPECT_EQ(kbpoll(*s.pc), 'c');
    EXPECT_EQ(kbpoll(*s.pc), 0);
    EXPECT_EQ(prnwhy(*s.pc, 59), "cannot open printer tarvo.prn: No such file or directory");
}

// A current folder where nothing can be made (removed; read-only, where
// the tests do not run as the superuser), and a printer path through a
// regular file: a box for each failure that names the file and the
// system's reason, in turn, and the analyzer goes on with what it could
// write.
TEST(Prtscr, UnwritableFolderOrPrinterPath) {
    struct Case {
        const char* name;
        const char* printer;
        int folder;  // 0 as it is, 1 removed, 2 read-only
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"current folder removed", "tarvo.prn", 1,
         {"cannot open printer tarvo.prn: No such file or directory",
          "cannot create tarvo001.png: No such file or directory"}},
        {"current folder read-only", "tarvo.prn", 2,
         {"cannot open printer tarvo.prn: Permission denied", "cannot create tarvo001.png: Permission denied"}},
        {"printer path through a file", "f/out.prn", 0, {"cannot open printer f/out.prn: Not a directory"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder == 2 && ::geteuid() == 0) continue;  // the superuser writes there all the same
        tst::Scratch dir{"prtscr_nowrite", tst::Cwd::enter};
        // Each box snapped while it waits, then closed by its key: the
        // snap behind a key is taken once that key has been read, at the
        // next box's first rest point.
        std::string script;
        for (size_t i = 0; i < c.boxes.size(); ++i)
            script += "1 snap " + (dir / ("box" + std::to_string(i) + ".png")).string() + "\n1 key x\n";
        Traced s(0, c.printer, script);
        ASSERT_NE(s.pc, nullptr);
        const fs::path work = dir / "work";
        fs::create_directory(work);
        fs::current_path(work);
        if (c.folder == 0) std::ofstream("f") << "x";
        if (c.folder == 1) fs::remove(work);
        if (c.folder == 2) ::chmod(work.c_str(), 0555);
        prtscr(s.v, s.t, 1, 6000);
        fs::current_path(dir.path());
        ::chmod(work.c_str(), 0755);
        EXPECT_FALSE(pcquit(*s.pc));
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            SCOPED_TRACE(c.boxes[i]);
            Traced ref(0, "ref.prn");
            ASSERT_NE(ref.pc, nullptr);
            xtext(ref.v, 20, 6, 12, c.boxes[i].c_str());
            tst::Png box;
            ASSERT_TRUE(tst::readpng((dir / ("box" + std::to_string(i) + ".png")).string(), box));
            for (int y = 6 * 14; y < 7 * 14; ++y)
                for (int x = 0; x < 640; ++x) ASSERT_EQ(box.at(x, y), tst::pixel(ref.v, x, y)) << x << "," << y;
        }
        // No box more than those.
        EXPECT_FALSE(fs::exists(dir / ("box" + std::to_string(c.boxes.size()) + ".png")));
        if (c.folder == 0) {
            EXPECT_TRUE(fs::exists(work / "tarvo001.png"));
            EXPECT_EQ(lines(tst::slurp(work / "tarvo001.csv")).size(), 513u);
        }
    }
}

// Files may grow to a limit between the picture's size and the table's:
// the table's write fails half-way, and no part of it is left; its box
// names it and the system's reason.
TEST(Prtscr, ATableThatFailsHalfWayIsRemoved) {
    tst::Scratch dir{"prtscr_fsize", tst::Cwd::enter};
    Traced s(0, "/dev/null", "1 key x\n");
    ASSERT_NE(s.pc, nullptr);
    prtscr(s.v, s.t, 1, 6000);
    const auto png = fs::file_size("tarvo001.png");
    const auto csv = fs::file_size("tarvo001.csv");
    ASSERT_LT(png + 512, csv);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit lim = old;
    lim.rlim_cur = static_cast<rlim_t>((png + csv) / 2);
    void (*was)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);
    ::testing::internal::CaptureStderr();
    prtscr(s.v, s.t, 1, 6000);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, was);
    EXPECT_TRUE(fs::exists("tarvo002.png"));
    EXPECT_FALSE(fs::exists("tarvo002.csv"));
    EXPECT_EQ(err, "tarvo: dump: cannot write tarvo002.csv: File too large\n");
    EXPECT_TRUE(pcfail(*s.pc));
    EXPECT_EQ(kbpoll(*s.pc), 0);  // the box of a failed dump takes the key that closes it
}

}  // namespace
}  // namespace tarvo
