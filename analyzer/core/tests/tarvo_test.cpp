// The built program run headless in a temporary folder: its screen read
// back from the script's PNG snapshots and compared with what the
// project's own DSP and text routines say it must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "config/help.h"
#include "config/report/error_box.h"
#include "core/panel.h"
#include "display/video.h"
#include "dsp/fft.h"
#include "platform/pc.h"
#include "sources/demo.h"
#include "testing/headless.h"
#include "testing/pixel.h"
#include "testing/png.h"
#include "testing/run.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using tst::slurp;

using Image = tst::Png;

// Reference text: an EGA screen drawn in-process by gtext alone.
class Reference {
public:
    Reference() {
        std::string err;
        if (tst::scropen(s, tst::quiet(), err)) tst::scrini(s, 0);
    }

    void text(int16_t col, int16_t row, uint16_t pixel, const char* t) { gtext(s.v, col, row, pixel, t); }
    int at(int x, int y) { return tst::pixel(s.v, x, y); }
    // The cells cols c1..c2, rows r1..r2 of img equal this screen's.
    ::testing::AssertionResult same(const Image& img, int c1, int c2, int r1, int r2) {
        for (int y = r1 * 14; y < (r2 + 1) * 14; ++y)
            for (int x = c1 * 8; x < (c2 + 1) * 8; ++x)
                if (img.at(x, y) != at(x, y))
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << " is " << img.at(x, y) << ", want " << at(x, y);
        return ::testing::AssertionSuccess();
    }

    tst::Screen s;
};

// One run of the program in a fresh folder.
class Run : public ::testing::Test {
protected:
    // Runs tarvo with the script lines and TARVO_FRAMES = frames; the exit status.
    // input: the program's standard input (the console dialogues' replies).
    int run(const std::string& script, long frames, const std::string& args = "",
            const std::string& env = "", const std::string& input = "") {
        return tst::hlrun(dir.path(), TARVO_BIN, script, frames, args, env, input);
    }
    Image snap(const std::string& name) {
        Image img;
        EXPECT_TRUE(tst::readpng(dir / name, img)) << name;
        return img;
    }
    std::string err() { return slurp(dir / "err.txt"); }

    tst::Scratch dir{"tarvo_run"};
};

TEST_F(Run, DefaultPanelLabelsAndTitle) {
    ASSERT_EQ(run("2 snap s.png\n", 3), 0) << err();
    const Image img = snap("s.png");
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 350);
    Reference r;
    ASSERT_NE(r.s.pc, nullptr);
    const auto k = [](int c) { return uicolr[c]; };
    const char* rows[][2] = {{"Sig Src", nullptr}, {"DemoData", ""}, {nullptr, nullptr}, {"Function", nullptr},
                             {"Spectrum", ""},     {nullptr, nullptr}, {"Frq Res", nullptr}, {" 5.9 Hz ", ""},
                             {"1024 Pts", ""}};
    for (int16_t row = 0; row < 9; ++row)
        if (rows[row][0]) r.text(0, row, rows[row][1] ? k(2) : k(10), rows[row][0]);
    const char* named[][3] = {{"Wdw:", "Blck"}, {"Avg:", "off"}, {"Hld:", "off"}, {"scL:", "10db"}, {"Grat:", "grid"}};
    for (int16_t i = 0; i < 5; ++i) {
        r.text(0, static_cast<int16_t>(11 + i), k(10), named[i][0]);
        r.text(static_cast<int16_t>(i == 4 ? 5 : 4), static_cast<int16_t>(11 + i), k(2), named[i][1]);
    }
    r.text(0, 21, k(10), " HELP ");
    r.text(0, 23, k(10), " EXIT ");
    EXPECT_TRUE(r.same(img, 0, 7, 0, 23));

    r.text(3, 24, 4, "     0 Hz");
    r.text(67, 24, 4, "  3000 Hz");
    EXPECT_TRUE(r.same(img, 0, 79, 24, 24));

    r.text(20, 0, k(12), "ORBEL's Real-Time Spectrum Analyzer");
    r.text(55, 0, k(4), "[");
    r.text(56, 0, k(12), "0.97");
    r.text(60, 0, k(4), "]");
    EXPECT_TRUE(r.same(img, 20, 60, 0, 0));
}

// The grid: graticule rows in plane 2, and the 72 crossings below the
// top row left in the background.
TEST_F(Run, GridGraticule) {
    ASSERT_EQ(run("1 snap s.png\n", 1), 0) << err();
    const Image img = snap("s.png");
    int crossings = 0;
    for (int y : {39, 79, 119, 159, 199, 239, 279, 319}) {
        for (int x : {72, 136, 200, 264, 328, 392, 456, 520, 583}) {
            EXPECT_EQ(img.at(x, y) & 4, 0) << x << "," << y;
            EXPECT_EQ(img.at(x, y + 1) & 4, 4) << x << "," << y + 1;
            ++crossings;
        }
        EXPECT_EQ(img.at(100, y) & 4, 4);
    }
    EXPECT_EQ(crossings, 72);
    EXPECT_EQ(img.at(72, 336) & 4, 0);
}

// The live trace of the demo: one pixel a column at the height the
// project's DSP gives for the block played in that frame.
TEST_F(Run, DemoTraceWhereHeightsSay) {
    ASSERT_EQ(run("1 snap f1.png\n2 snap f2.png\n11 snap f11.png\n19 snap f19.png\n", 20), 0) << err();
    auto table = std::make_unique<int16_t[]>(demlen);
    mkdemo(table.get());
    auto d = std::make_unique<Dsp>();
    fftsiz(*d, 1024, 10);
    fftwin(*d, 2);
    fftavg(*d, 2);
    // Frame 1 prepares the table and transforms the still-empty block;
    // frame f then plays table frame 2..10, 9..2, 1.
    const int played[] = {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    for (int f : {1, 2, 11, 19}) {
        SCOPED_TRACE("frame " + std::to_string(f));
        int16_t b[1024] = {};
        if (played[f] > 0) std::copy(table.get() + (played[f] - 1) * 1024, table.get() + played[f] * 1024, b);
        rfft(*d, b);
        pwrlog(*d, b);
        // A named string: g++ 12 at -O3 warns falsely about a literal + a temporary.
        const std::string number = std::to_string(f);
        const Image img = snap("f" + number + ".png");
        for (int p = 0; p < 512; ++p) {
            const int row = b[p] <= 349 ? 349 - b[p] : 0;
            ASSERT_EQ(img.at(72 + p, row) & 2, 2) << "column " << p << " height " << b[p];
            for (int y = 14; y < 336; ++y) {
                if (y == row) continue;
                ASSERT_EQ(img.at(72 + p, y) & 2, 0) << "column " << p << " row " << y;
            }
        }
        if (f == 1) {
            EXPECT_EQ(b[100], 28);
        }
    }
}

TEST_F(Run, BannerSequence) {
    ASSERT_EQ(run("2 snap b2.png\n35 snap b35.png\n36 snap b36.png\n41 snap b41.png\n46 snap b46.png\n", 47), 0)
        << err();
    // The banner of frame n is drawn at its end, so the snapshot of the
    // next frame shows it.
    struct Case {
        const char* file;
        const char* line;  // nullptr: the title
    };
    const Case cases[] = {{"b2.png", nullptr}, {"b35.png", nullptr}, {"b36.png", notic1},
                          {"b41.png", notic2}, {"b46.png", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Reference r;
        if (c.line) {
            r.text(20, 0, uicolr[12], c.line);
        } else {
            r.text(20, 0, uicolr[12], "ORBEL's Real-Time Spectrum Analyzer");
            r.text(55, 0, uicolr[4], "[");
            r.text(56, 0, uicolr[12], "0.97");
            r.text(60, 0, uicolr[4], "]");
        }
        EXPECT_TRUE(r.same(snap(c.file), 20, 60, 0, 0));
    }
}

TEST_F(Run, MarkerReadout) {
    ASSERT_EQ(run("3 down right 328 160\n5 snap held.png\n6 up right\n8 snap gone.png\n", 9), 0) << err();
    Reference r;
    r.text(0, 18, uicolr[12], "1500 Hz");
    r.text(0, 19, uicolr[12], "-40 db");
    EXPECT_TRUE(r.same(snap("held.png"), 0, 7, 18, 19));
    Reference blank;
    EXPECT_TRUE(blank.same(snap("gone.png"), 0, 7, 18, 19));
}

// A snap shows the screen after every line before it has been taken and
// has had its effect, with no padding: help's page, the readout of the
// frame's press, the box closed by a key. A snap that is its frame's first
// line shows that frame's trace over the frame before, without its
// readout; two snaps in a row show the same screen.
TEST_F(Run, SnapsShowWhatCameBefore) {
    std::ofstream(dir / "z.raw", std::ios::binary) << std::string(4096, '\0');  // a trace on the floor
    enum Want : uint8_t { page, readout, noreadout, boxgone };
    struct Case {
        const char* name;
        const char* script;
        const char* args;
        Want want;
        int16_t pg = 0;              // page: the help page shown
        const char* twin = nullptr;  // a snapshot that must equal s.png
    };
    const Case cases[] = {
        {"help opened", "2 key ?\n2 snap s.png\n2 key ?\n", "-sfz.raw", page, 1},
        {"help paged", "2 key ?\n2 key 8\n2 snap s.png\n2 key PgUp\n2 key ?\n", "-sfz.raw", page, 19},
        {"help paged twice", "2 key ?\n2 key 8\n2 key PgDn\n2 snap s.png\n2 key ?\n", "-sfz.raw", page, 1},
        {"the readout of the frame's press", "3 down right 328 160\n3 snap s.png\n", "", readout},
        {"a frame's first line", "3 snap s.png\n3 down right 328 160\n", "", noreadout},
        {"two snaps in a row", "3 down right 328 160\n3 snap a.png\n3 snap s.png\n", "", readout, 0, "a.png"},
        {"the error box closed by a key", "1 snap box.png\n1 key x\n1 snap s.png\n2 key e\n", "-su", boxgone},
    };
    Reference floor;  // the readout's rows as no readout leaves them
    Reference held;
    held.text(0, 18, uicolr[12], "1500 Hz");
    held.text(0, 19, uicolr[12], "-40 db");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"s.png", "a.png", "box.png"}) fs::remove(dir / f);
        ASSERT_EQ(run(c.script, 4, c.args), 0) << err();
        EXPECT_EQ(err(), "");
        const Image img = snap("s.png");
        switch (c.want) {
        case page: {
            // Help's frame and page over a plot with nothing else on
            // rows 1..21: the graticule and the axis labels are away.
            Reference r;
            hlpscn(r.s.v, 0);
            hlpscn(r.s.v, c.pg);
            EXPECT_TRUE(r.same(img, 10, 79, 1, 21));
            break;
        }
        case readout: EXPECT_TRUE(held.same(img, 0, 7, 18, 19)); break;
        case noreadout: EXPECT_TRUE(floor.same(img, 0, 7, 18, 19)); break;
        case boxgone: {
            // The box is drawn by exclusive-or: the snapshot while it
            // waits is the one after it closed with the box over it.
            const Image box = snap("box.png");
            Reference r;
            xtext(r.s.v, 20, 6, 12, "User supplied TSR driver not present or responds with error");
            int differ = 0;
            for (int y = 6 * 14; y < 7 * 14; ++y)
                for (int x = 0; x < 640; ++x) differ += (box.at(x, y) ^ img.at(x, y)) != r.at(x, y);
            EXPECT_EQ(differ, 0);
            break;
        }
        }
        if (c.twin != nullptr) {
            const Image twin = snap(c.twin);
            EXPECT_TRUE(twin.px == img.px);
        }
    }
}

// The note on script lines left names the last frame that ran, whether
// the frame limit, the exit key or both ended the run.
TEST_F(Run, ScriptLeftNamesTheLastFrameRun) {
    struct Case {
        const char* script;
        long frames;
        const char* note;
    };
    const Case cases[] = {
        {"5 key x\n6 key x\n", 4, "tarvo: 2 lines of the input script not reached (the run ended at frame 4)\n"},
        {"2 key x\n", 1, "tarvo: 1 line of the input script not reached (the run ended at frame 1)\n"},
        {"3 key e\n20 snap late.png\n", 0,
         "tarvo: 1 line of the input script not reached (the run ended at frame 3)\n"},
        {"3 key e\n4 key x\n", 3, "tarvo: 1 line of the input script not reached (the run ended at frame 3)\n"},
        {"4 key x\n", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " with TARVO_FRAMES=" + std::to_string(c.frames));
        EXPECT_EQ(run(c.script, c.frames), 0);
        EXPECT_EQ(err(), c.note);
    }
}

// The exit command ends the run at once with status 0; a left-button
// press on " EXIT " is no command.
TEST_F(Run, ExitCommand) {
    struct Case {
        const char* step;
        bool ends;
    };
    const Case cases[] = {{"3 key e\n", true},
                          {"3 key F10\n", true},
                          {"3 press right 20 327\n", true},
                          {"3 press left 20 327\n", false},
                          {"3 key E\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        fs::remove(dir / "late.png");
        EXPECT_EQ(run(std::string(c.step) + "6 snap late.png\n", 8), 0) << err();
        EXPECT_EQ(fs::exists(dir / "late.png"), !c.ends);
    }
}

// Help opened and left by its command puts the graticule back, and the
// title line is drawn again over it: row 0 shows the title as before help,
// with no graticule line through it (the live trace, plane 1, aside).
TEST_F(Run, TitleLineWholeAfterHelp) {
    const std::string moves = "3 move 0 0\n3 move 0 0\n3 move 0 0\n";
    ASSERT_EQ(run("2 snap before.png\n3 key ?\n" + moves + "3 key ?\n" + moves + "5 snap after.png\n", 6), 0) << err();
    const Image before = snap("before.png"), after = snap("after.png");
    int differ = 0, titled = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 640; ++x) {
            differ += (before.at(x, y) & ~2) != (after.at(x, y) & ~2);
            titled += x >= 20 * 8 && x < 61 * 8 && before.at(x, y) == uicolr[12];
        }
    EXPECT_GT(titled, 100) << "the title is on row 0 before help";
    EXPECT_EQ(differ, 0);
}

// The key that closes an error box: a box that comes back every frame
// leaves it for the command ("e" ends the run), one that shows once takes
// it (the run goes on to the late snapshot).
TEST_F(Run, ErrorBoxKeys) {
    std::ofstream(dir / "bad.dat") << "1\nx\n";
    struct Case {
        const char* what;
        const char* env;
        const char* args;
        const char* script;
        bool ends;
        int status = 0;  // a failed dump ends the run with status 1
    };
    const Case cases[] = {
        {"the board missing", "TARVO_BOARD=none", "-s3", "1 key e\n", false},
        {"the driver absent", "", "-su", "1 key e\n", true},
        {"a bad real file in the spectrum", "", "-sgbad.dat", "1 key e\n", false},
        {"a bad real file in the waveform", "", "-sgbad.dat", "1 key x\n2 key f\n3 key e\n", true},
        {"a failed dump", "TARVO_PRINTER=none/out.prn", "", "1 key *\n1 key e\n", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "late.png");
        EXPECT_EQ(run(std::string(c.script) + "5 snap late.png\n", 7, c.args, c.env), c.status) << err();
        EXPECT_EQ(fs::exists(dir / "late.png"), !c.ends);
    }
}

// The source command by key and by click: the dialogue on the console,
// answered on standard input, then the whole graphics screen again with
// the title; the end of the input ends the program with status 0.
TEST_F(Run, SourceCommandThroughTheDialogue) {
    std::ofstream(dir / "r.dat") << "1.0\n0.5\n0.25\n";
    struct Case {
        const char* script;
        const char* input;
        const char* source;    // on row 1 of the snapshot; nullptr: no snapshot is reached
        const char* function;  // on row 4
    };
    const Case cases[] = {
        {"3 key s\n5 snap s.png\n", "1\n", "DemoData", "Spectrum"},
        {"3 press right 20 7\n5 snap s.png\n", "1\n", "DemoData", "Spectrum"},
        {"2 key f\n3 press right 20 15\n5 snap s.png\n", "\n1\n", "DemoData", "Waveform"},
        // The cepstrum gives way to the spectrum for the real file.
        {"2 key f\n3 key f\n5 key s\n8 snap s.png\n", "4\nr.dat\n", "DiskFile", "Spectrum"},
        {"3 key s\n5 snap s.png\n", "", nullptr, nullptr},
        {"3 key s\n5 snap s.png\n", "7\n", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + "input " + c.input);
        fs::remove(dir / "s.png");
        ASSERT_EQ(run(c.script, 12, "", "", c.input), 0) << err();
        const std::string out = slurp(dir / "out.txt");
        EXPECT_NE(out.find("Select a source: "), std::string::npos) << out;
        ASSERT_EQ(fs::exists(dir / "s.png"), c.source != nullptr);
        if (c.source == nullptr) continue;
        const Image img = snap("s.png");
        ASSERT_EQ(img.width, 640);
        ASSERT_EQ(img.height, 350);
        Reference r;
        r.text(0, 0, uicolr[10], "Sig Src");
        r.text(0, 1, uicolr[2], c.source);
        r.text(0, 3, uicolr[10], "Function");
        r.text(0, 4, uicolr[2], c.function);
        EXPECT_TRUE(r.same(img, 0, 7, 0, 4));
        if (std::string(c.function) == "Spectrum") {  // the waveform's trace reaches row 0
            r.text(20, 0, uicolr[12], "ORBEL's Real-Time Spectrum Analyzer");
            EXPECT_TRUE(r.same(img, 20, 54, 0, 0)) << "the title after the restart";
        }
        r.text(3, 24, 4, "     0 Hz");
        r.text(67, 24, 4, "  3000 Hz");
        EXPECT_TRUE(r.same(img, 0, 79, 24, 24));
    }
}

// A source that shows the error box in every frame (the user driver,
// absent): a key typed then closes the box and is the next command; with
// no key at all the machine's hang guard quits, the box returns and the
// program ends at once with status 3 and a line that says where it waits;
// so does help that the script never leaves.
TEST_F(Run, ErrorBoxHelpAndTheEnd) {
    struct Case {
        const char* script;
        const char* args;
        int status;
        const char* says;  // on standard error
    };
    const Case cases[] = {
        {"2 key s\n", "", 3, "tarvo: the error box waits for a key in frame 3; the script has no more lines\n"},
        {"2 key s\n3 key e\n", "", 0, ""},
        {"2 key s\n3 key F10\n", "", 0, ""},
        {"2 key s\n5 key e\n", "", 3,
         "tarvo: the error box waits for a key in frame 3; the script's next line is for frame 5\n"
         "tarvo: 1 line of the input script not reached (the run ended at frame 3)\n"},
        // Help, opened and never left.
        {"5 key ?\n", "", 3, "tarvo: help waits for a key or a click in frame 5; the script has no more lines\n"},
        // The driver chosen on the command line: the box waits in frame 1.
        {"3 key e\n", "-su", 3,
         "tarvo: the error box waits for a key in frame 1; the script's next line is for frame 3\n"
         "tarvo: 1 line of the input script not reached (the run ended at frame 1)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args) + " " + c.script);
        EXPECT_EQ(run(c.script, 50, c.args, "", "5\n"), c.status) << err();
        EXPECT_EQ(err(), c.says);
    }
}

// Headless, a console pause with an answer file as standard input writes
// its message and reads nothing: the source dialogue still gets every
// answer, and no line of the file reaches the shell.
TEST_F(Run, PauseLeavesTheAnswersToTheDialogue) {
    std::ofstream(dir / "r.dat") << "1.0\n0.5\n0.25\n";
    struct Case {
        const char* name;
        const char* ini;  // tarvo.ini, or nullptr
        const char* args;
        const char* script;
        const char* input;
        const char* pause;   // on standard output
        const char* source;  // the panel's row 1 in s.png, after the dialogue
    };
    const Case cases[] = {
        {"the ini file's rate", "default_sample_rate = 2000000\n", "", "2 key s\n4 snap s.png\n5 key e\n",
         "4\nr.dat\n", "?sample rate 2000000 is outside 1..1000000 samples/s; 1000000 is used\n", "DiskFile"},
        // "touch pwned" goes to the dialogue, which asks again.
        {"a missing file", nullptr, "-sfmissing.dat", "2 key s\n4 snap s.png\n5 key e\n", "touch pwned\n4\nr.dat\n",
         "?unable to open input data file you specified\nmissing.dat: No such file or directory\n", "DiskFile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "tarvo.ini");
        fs::remove(dir / "s.png");
        if (c.ini != nullptr) std::ofstream(dir / "tarvo.ini") << c.ini;
        const int st = run(c.script, 10, c.args, "", c.input);
        const std::string out = slurp(dir / "out.txt");
        EXPECT_EQ(out.rfind(c.pause, 0), 0u) << out;
        EXPECT_FALSE(fs::exists(dir / "pwned"));
        EXPECT_EQ(err().find("not found"), std::string::npos) << err();
        ASSERT_EQ(st, 0) << err();
        Reference r;
        r.text(0, 1, uicolr[2], c.source);
        EXPECT_TRUE(r.same(snap("s.png"), 0, 7, 1, 1));
    }
}

// Options of the command line reach the screen: the window, the rate on
// the axis, the CGA screen, a data file chosen, and the demo signal kept
// after the message of a file that cannot be opened.
TEST_F(Run, CommandLineOptions) {
    std::ofstream(dir / "r.dat") << "1.0\n0.5\n0.25\n";
    struct Case {
        const char* args;
        int height;           // of the snapshot: 350 EGA, 200 CGA
        const char* source;   // row 1 (EGA only)
        const char* window;   // row 11, from column 4 (EGA only)
        const char* high;     // the axis' upper end, row 24 from column 67 (EGA only)
        bool message;         // "?unable to open input data file you specified"
    };
    const Case cases[] = {
        {"-wh -sr20000", 350, "DemoData", "Hamm", " 10000 Hz", false},
        {"-wr-wh-sr20000", 350, "DemoData", "Hamm", " 10000 Hz", false},
        {"-sgr.dat -sr2E3", 350, "DiskFile", "Blck", "  1000 Hz", false},
        {"-sfmissing.dat", 350, "DemoData", "Blck", "  3000 Hz", true},
        {"-dc", 200, nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove(dir / "s.png");
        ASSERT_EQ(run("2 snap s.png\n", 3, c.args), 0) << err();
        const std::string out = slurp(dir / "out.txt");
        EXPECT_EQ(out.find("?unable to open input data file you specified\n") != std::string::npos, c.message)
            << out;
        const Image img = snap("s.png");
        ASSERT_EQ(img.height, c.height);
        if (c.source == nullptr) continue;
        Reference r;
        r.text(0, 1, uicolr[2], c.source);
        EXPECT_TRUE(r.same(img, 0, 7, 1, 1));
        r.text(4, 11, uicolr[2], c.window);
        EXPECT_TRUE(r.same(img, 4, 7, 11, 11));
        r.text(67, 24, 4, c.high);
        EXPECT_TRUE(r.same(img, 67, 75, 24, 24));
    }
}

TEST_F(Run, DemoFileWrittenOnceThenRead) {
    ASSERT_EQ(run("", 2), 0) << err();
    const fs::path dat = dir / "tarvo.dat";
    ASSERT_EQ(fs::file_size(dat), 20480u);
    auto table = std::make_unique<int16_t[]>(demlen);
    mkdemo(table.get());
    std::string bytes = slurp(dat);
    for (int i = 0; i < demlen; ++i) {
        const auto v = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
        ASSERT_EQ(v, table[i]) << "value " << i;
    }
    // A second run reads the file as it is: with frame 2 silenced, the
    // trace of frame 2 lies on the floor.
    std::fill(bytes.begin() + 2048, bytes.begin() + 4096, '\0');
    std::ofstream(dat, std::ios::binary) << bytes;
    ASSERT_EQ(run("2 snap s.png\n", 3), 0) << err();
    EXPECT_EQ(slurp(dat), bytes) << "never rewritten";
    const Image img = snap("s.png");
    for (int p = 0; p < 512; p += 3) ASSERT_EQ(img.at(72 + p, 349 - 28) & 2, 2) << "column " << p;
}

TEST_F(Run, TruncatedDemoFileStops) {
    std::ofstream(dir / "tarvo.dat", std::ios::binary) << std::string(1000, 'x');
    const int st = run("", 3);
    EXPECT_NE(st, 0);
    const std::string e = err();
    EXPECT_NE(e.find("tarvo.dat"), std::string::npos) << e;
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    EXPECT_EQ(slurp(dir / "out.txt"), "") << "the message is written once, to standard error";
}

// A "tarvo.dat" that is not the table it claims to be, and a current
// folder where it cannot be made: one line naming the file and the
// system's reason, and the run stops. Unreadable and unwritable without
// permissions (the tests may run as the superuser): a link to
// /proc/self/mem, whose first page cannot be read; a link through a
// regular file (ENOTDIR); a current folder that was removed.
TEST_F(Run, DemoFileThatCannotServe) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
        const char* text;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& d) { fs::create_directory(d / "tarvo.dat"); },
         "?demsig: cannot read tarvo.dat: not a regular file"},
        {"unreadable", [](const fs::path& d) { fs::create_symlink("/proc/self/mem", d / "tarvo.dat"); },
         "?demsig: cannot read tarvo.dat: Input/output error"},
        {"through a file",
         [](const fs::path& d) {
             std::ofstream(d / "f") << "x";
             fs::create_symlink("f/x", d / "tarvo.dat");
         },
         "?demsig: cannot open tarvo.dat: Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tst::Scratch d{"tarvo_dat"};
        c.make(d.path());
        EXPECT_EQ(tst::hlrun(d.path(), TARVO_BIN, "", 3), 1);
        EXPECT_EQ(slurp(d / "err.txt"), std::string(c.text) + "\n");
    }
    // The current folder removed under the program.
    const std::string cmd = "cd '" + dir.path().string() + "' && mkdir gone && cd gone && rmdir ../gone && " +
                            "TARVO_VIDEO=none TARVO_FRAMES=3 '" TARVO_BIN "' </dev/null >../out.txt 2>../err.txt";
    const int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 1);
    EXPECT_EQ(err(), "?demsig: cannot create tarvo.dat: No such file or directory\n");
}

// A printer that cannot be opened (its path runs through a regular file, a
// folder) or written (/dev/full): the dump's error box, closed by a key,
// and the analyzer goes on, with the picture and the table written; the
// box's message also on standard error, and the run ends with status 1
// although it ends by its exit key.
TEST_F(Run, DumpToAPrinterThatFails) {
    struct Case {
        const char* printer;
        const char* err;
    };
    const Case cases[] = {
        {"f/out.prn", "tarvo: dump: cannot open printer f/out.prn: Not a directory\n"},
        {"folder", "tarvo: dump: cannot open printer folder: Is a directory\n"},
        {"/dev/full", "tarvo: dump: cannot write printer /dev/full: No space left on device\n"},
    };
    std::ofstream(dir / "f") << "x";
    fs::create_directory(dir / "folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        fs::remove(dir / "tarvo001.png");
        fs::remove(dir / "tarvo001.csv");
        fs::remove(dir / "s.png");
        EXPECT_EQ(run("2 key *\n2 key g\n3 snap s.png\n4 key e\n", 50, "", std::string("TARVO_PRINTER=") + c.printer),
                  1);
        EXPECT_EQ(err(), c.err);
        EXPECT_EQ(slurp(dir / "out.txt"), "");
        EXPECT_TRUE(fs::exists(dir / "tarvo001.png"));
        EXPECT_TRUE(fs::exists(dir / "tarvo001.csv"));
        EXPECT_TRUE(fs::exists(dir / "s.png"));  // a frame after the box
    }
    EXPECT_EQ(tst::slurp(dir / "f"), "x");
}

// Analyzers started at once in a fresh folder: whichever makes
// "tarvo.dat" first, every run succeeds and reads the same whole table,
// and no temporary file is left behind.
TEST_F(Run, FirstRunsStartedTogetherAllSucceed) {
    auto table = std::make_unique<int16_t[]>(demlen);
    mkdemo(table.get());
    std::string want;
    for (int i = 0; i < demlen; ++i) {
        const auto u = static_cast<uint16_t>(table[i]);
        want += static_cast<char>(u & 0xFF);
        want += static_cast<char>(u >> 8);
    }
    for (int round = 1; round <= 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path d = dir / ("r" + std::to_string(round));
        fs::create_directory(d);
        const std::vector<int> st = tst::hlrunall(d, TARVO_BIN, "2 snap s.png\n", 3, 6);
        for (size_t i = 0; i < st.size(); ++i)
            EXPECT_EQ(st[i], 0) << "run " << i + 1 << ": " << slurp(d / ("err" + std::to_string(i + 1) + ".txt"));
        EXPECT_EQ(slurp(d / "tarvo.dat"), want);
        for (const auto& e : fs::directory_iterator(d))
            EXPECT_EQ(e.path().filename().string().rfind("tarvo.dat.", 0), std::string::npos) << e.path();
    }
}

// Analyzers started at once, dumping into one folder: the printer file
// holds every page whole, one after the other (ESC A 8, 80 bit-image
// lines, FF ESC @), never the lines of two dumps mixed.
TEST_F(Run, DumpsOfAnalyzersStartedTogetherNeverMix) {
    constexpr int runs = 3, dumps = 15;
    std::string script;
    for (int f = 2; f < 2 + dumps; ++f) script += std::to_string(f) + " key *\n";
    const std::vector<int> st = tst::hlrunall(dir.path(), TARVO_BIN, script, 2 + dumps, runs);
    for (size_t i = 0; i < st.size(); ++i)
        EXPECT_EQ(st[i], 0) << "run " << i + 1 << ": " << slurp(dir / ("err" + std::to_string(i + 1) + ".txt"));
    const std::string prn = slurp(dir / "tarvo.prn");
    int pages = 0;
    size_t at = 0;
    while (at < prn.size()) {
        SCOPED_TRACE("page " + std::to_string(pages + 1) + " at byte " + std::to_string(at));
        ASSERT_EQ(prn.compare(at, 3, "\x1b" "A\x08"), 0);
        at += 3;
        for (int line = 0; line < 80; ++line) {
            ASSERT_EQ(prn.compare(at, 2, "\x1bL"), 0) << "line " << line;
            ASSERT_LE(at + 4, prn.size());
            const size_t n = static_cast<uint8_t>(prn[at + 2]) + 256u * static_cast<uint8_t>(prn[at + 3]);
            at += 4 + n;
            ASSERT_EQ(prn.compare(at, 2, "\r\n"), 0) << "line " << line;
            at += 2;
        }
        ASSERT_EQ(prn.compare(at, 3, "\x0c\x1b@"), 0);
        at += 3;
        ++pages;
    }
    EXPECT_EQ(pages, runs * dumps);
}

// Without a display SDL would draw to its offscreen driver, unseen, for
// ever: the program stops at start-up instead, unless that driver is
// asked for.
TEST_F(Run, NoDisplayStopsUnlessADisplaylessDriverIsAsked) {
    fs::create_directory(dir / "rt");
    const std::string nodisp = "TARVO_VIDEO= DISPLAY= WAYLAND_DISPLAY= XDG_RUNTIME_DIR='" + (dir / "rt").string() + "'";
    struct Case {
        const char* driver;
        int status;
    };
    const Case cases[] = {{"", 1}, {"dummy", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + c.driver);
        fs::remove(dir / "tarvo.dat");
        EXPECT_EQ(run("", 3, "", nodisp + " SDL_VIDEODRIVER=" + c.driver), c.status) << err();
        if (c.status == 0) continue;
        const std::string e = err();
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
        EXPECT_NE(e.find("no display could be opened"), std::string::npos) << e;
        EXPECT_NE(e.find("TARVO_VIDEO=none"), std::string::npos) << e;
        EXPECT_FALSE(fs::exists(dir / "tarvo.dat")) << "stopped before the first frame";
    }
}

// A snapshot that cannot be written is reported at once with the file
// and the reason, the run goes on and ends with status 1; a target that
// is there and is not a regular file is refused and left as it was.
TEST_F(Run, FailedSnapshotIsReportedAndLeavesTheTarget) {
    struct Case {
        const char* what;
        const char* target;
        const char* reason;
    };
    const Case cases[] = {
        {"link to a full device", "myfull", "not a regular file"},
        {"device node", "mynode", "not a regular file"},
        {"FIFO", "myfifo", "not a regular file"},
        {"folder", "mydir", "not a regular file"},
        {"no such folder", "nodir/s.png", "No such file or directory"},
        // Standard output and error are files here: a snapshot there would
        // replace them whole.
        {"standard output", "/dev/stdout", "leads to an open file descriptor"},
        {"standard error", "/dev/stderr", "leads to an open file descriptor"},
        {"read-only file", "keep.png", "read-only (its owner may not write it); refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path t = dir / c.target;
        int fifo = -1;
        const std::string what = c.what;
        if (what == "link to a full device") {
            fs::create_symlink("/dev/full", t);
        } else if (what == "device node") {
            if (::mknod(t.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
                std::printf("no device node made (%s); case left out\n", std::strerror(errno));
                continue;
            }
        } else if (what == "FIFO") {
            ASSERT_EQ(::mkfifo(t.c_str(), 0666), 0);
            fifo = ::open(t.c_str(), O_RDWR | O_NONBLOCK);  // a reader, so that a writer would not wait
        } else if (what == "folder") {
            fs::create_directory(t);
        } else if (what == "read-only file") {
            std::ofstream(t) << "keep";
            fs::permissions(t, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        struct stat before = {};
        const bool there = ::lstat(t.c_str(), &before) == 0;
        fs::remove(dir / "next.png");
        EXPECT_EQ(run("2 snap " + std::string(c.target) + "\n3 snap next.png\n", 4), 1);
        const std::string e = err();
        EXPECT_NE(e.find("snap " + std::string(c.target) + ": "), std::string::npos) << e;
        EXPECT_NE(e.find(c.reason), std::string::npos) << e;
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
        EXPECT_TRUE(fs::exists(dir / "next.png")) << "the run goes on";
        EXPECT_EQ(slurp(dir / "out.txt"), "");
        if (what == "read-only file") {
            EXPECT_EQ(slurp(t), "keep");
        }
        struct stat after = {};
        EXPECT_EQ(::lstat(t.c_str(), &after) == 0, there);
        if (there) {
            EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        EXPECT_TRUE(fs::exists("/dev/full"));
        if (fifo >= 0) ::close(fifo);
        for (const auto& f : fs::directory_iterator(dir.path()))
            EXPECT_EQ(f.path().filename().string().rfind(std::string(c.target) + ".", 0), std::string::npos)
                << "temporary file left: " << f.path();
    }
}

// A snapshot replaces an existing file whole, keeps its permissions, and
// through a symbolic link replaces the file the link leads to.
TEST_F(Run, SnapshotOverAnExistingFile) {
    std::ofstream(dir / "old.png") << "old";
    fs::permissions(dir / "old.png", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::ofstream(dir / "real.png") << "old";
    fs::create_symlink("real.png", dir / "link.png");
    ASSERT_EQ(run("2 snap old.png\n2 snap link.png\n", 3), 0) << err();
    for (const char* f : {"old.png", "real.png"}) {
        SCOPED_TRACE(f);
        Image img;
        EXPECT_TRUE(tst::readpng(dir / f, img));
        EXPECT_EQ(img.width, 640);
    }
    EXPECT_EQ(fs::status(dir / "old.png").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
}

// With standard input, output and error closed the run is as usual: the
// files it opens do not take their places.
TEST_F(Run, ClosedStandardDescriptors) {
    {
        std::ofstream s(dir / "script.txt");
        s << "2 snap s.png\n";
    }
    const std::string cmd = "cd '" + dir.path().string() +
                            "' && TARVO_VIDEO=none TARVO_SCRIPT=script.txt TARVO_FRAMES=3 '" TARVO_BIN
                            "' <&- >&- 2>&-";
    const int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
    EXPECT_EQ(fs::file_size(dir / "tarvo.dat"), 20480u);
    snap("s.png");
}

TEST_F(Run, Help) {
    EXPECT_EQ(run("", 1, "--help"), 0);
    const std::string out = slurp(dir / "out.txt");
    EXPECT_NE(out.find("usage: tarvo"), std::string::npos) << out;
    EXPECT_NE(out.find(pchelp()), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "tarvo.dat")) << "--help runs nothing";
    for (const char* option : {"-dc", "-sfNAME", "-sgNAME", "-srRATE", "--version", "e or F10"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
}

// The program's own arguments stand alone; an argument that starts with
// "--" and is none of them is refused with the usage line, before anything
// runs. A single "-" begins no refusal: the analyzer's options are found
// anywhere in the command tail.
TEST_F(Run, OwnArgumentsAndRefusedOnes) {
    struct Case {
        const char* args;
        int status;
        const char* out;  // the whole of standard output; nullptr: the help
        const char* err;  // the whole of standard error
    };
    const std::string usage = "usage: tarvo [options]; tarvo --help lists them\n";
    const Case cases[] = {
        {"--help", 0, nullptr, ""},
        {"-h", 0, nullptr, ""},
        {"--version", 0, "tarvo 0.97\n", ""},
        {"--help extra", 2, "", "tarvo: --help takes no other arguments\n"},
        {"-wb --version", 2, "", "tarvo: --version takes no other arguments\n"},
        {"-h -h", 2, "", "tarvo: -h takes no other arguments\n"},
        {"--verbose", 2, "", "tarvo: unknown option \"--verbose\"\n"},
        {"-wb --help=all", 2, "", "tarvo: unknown option \"--help=all\"\n"},
        {"--help --", 2, "", "tarvo: unknown option \"--\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run("1 snap s.png\n", 1, c.args), c.status);
        const std::string out = slurp(dir / "out.txt");
        if (c.out == nullptr)
            EXPECT_EQ(out.rfind("usage: tarvo [options]\n", 0), 0u) << out;
        else
            EXPECT_EQ(out, c.out);
        EXPECT_EQ(err(), c.status == 2 ? c.err + usage : std::string(c.err));
        EXPECT_FALSE(fs::exists(dir / "tarvo.dat")) << "nothing runs";
        EXPECT_FALSE(fs::exists(dir / "s.png"));
    }
    // Other text, also with a single "-", is ignored as before.
    EXPECT_EQ(run("1 snap s.png\n", 1, "-x -help"), 0) << err();
    EXPECT_TRUE(fs::exists(dir / "s.png"));
}

}  // namespace
}  // namespace tarvo
