// The start-up of the built program with an ini file: the settings it
// gives reach the screen, a colour clash stops the program before the
// screen is touched, and a sample rate out of range gets its pause.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "display/video.h"
#include "platform/video/ega.h"
#include "testing/headless.h"
#include "testing/pixel.h"
#include "testing/png.h"
#include "testing/run.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

// The stop of a colour clash, naming the file and its line.
std::string clash(const std::string& file, int line) {
    // Tests compare this with the whole of standard output, so the wording and the line breaks
    // must match exactly. The file is given as the program prints it: a bare name in the current
    // folder, a full path in the configuration folder.
    return "color numbers must be unique in TARVO.INI file\n" + file + ", line " + std::to_string(line) +
           "\nStop - Program terminated.\n";
}

struct Startup : ::testing::Test {
    tst::Scratch dir{"tarvo_startup"};
    // The path is relative to the scratch folder, and its parent is made first so that
    // "tarvo/tarvo.ini" works too. An existing file is replaced whole, and the temporary stream
    // closes it before the program starts.
    void ini(const fs::path& at, const std::string& text) {
        fs::create_directories((dir / at.string()).parent_path());
        std::ofstream(dir / at.string(), std::ios::binary) << text;
    }
    int run(const std::string& script, long frames) { return tst::hlrun(dir.path(), TARVO_BIN, script, frames); }
    std::string out() { return tst::slurp(dir / "out.txt"); }
    std::string err() { return tst::slurp(dir / "err.txt"); }
    // The check is EXPECT because an ASSERT cannot be used in a function that returns a value; the
    // caller therefore goes on after a failed read.
    tst::Png snap(const std::string& name) {
        tst::Png img;
        EXPECT_TRUE(tst::readpng(dir / name, img)) << name;
        return img;
    }
    // Whether the cells of row 24 from column 67 show text in pixel value 4.
    ::testing::AssertionResult label(const tst::Png& img, const char* text) {
        // The expected text is drawn by gtext on a second, in-process screen, and the two are
        // compared pixel by pixel.
        tst::Screen s;
        std::string e;
        if (!tst::scropen(s, tst::quiet(), e)) return ::testing::AssertionFailure() << e;
        tst::scrini(s, 0);
        gtext(s.v, 67, 24, 4, text);
        // Cells are 8 by 14 pixels, so this covers y 336..349 and x 536..607: nine cells, which is
        // why the labels are padded to nine characters.
        for (int y = 24 * 14; y < 350; ++y)
            for (int x = 67 * 8; x < 76 * 8; ++x)
                if (img.at(x, y) != tst::pixel(s.v, x, y))
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Startup, CrLfLinesSetColoursRateAndGraticule) {
    ini("tarvo.ini",
        "# a file written on a PC\r\ngraticule_color = 9\r\ndefault_sample_rate = 20000\r\n"
        "default_graticule = 2\r\nbackground_color\t=\t1\r\n");
    ASSERT_EQ(run("2 snap s.png\n", 3), 0) << err();
    const tst::Png img = snap("s.png");
    // The size is asserted first because the next lines index the palette.
    ASSERT_EQ(img.palette.size(), 16u);
    EXPECT_EQ(img.palette[4], egargb(9));
    EXPECT_EQ(img.palette[0], egargb(1));
    // The axis ends at half the sample rate: 20000 samples/s gives 10000 Hz.
    EXPECT_TRUE(label(img, " 10000 Hz"));
    // Line graticule: no vertical grid line between the rows.
    EXPECT_EQ(img.at(136, 20) & 4, 0);
    // The grid graticule leaves a gap at this crossing; here the horizontal line runs through it.
    EXPECT_EQ(img.at(136, 39) & 4, 4);
    EXPECT_EQ(out(), "");
}

TEST_F(Startup, TheUsersConfigurationFolder) {
    // The runner makes the test's folder XDG_CONFIG_HOME.
    ini("tarvo/tarvo.ini", "graticule_color = 9\n");
    ASSERT_EQ(run("2 snap s.png\n", 3), 0) << err();
    EXPECT_EQ(snap("s.png").palette[4], egargb(9));
}

TEST_F(Startup, AColourClashStopsBeforeTheScreenIsTouched) {
    struct Case {
        const char* what;
        const char* at;
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"at the first line, CR LF", "tarvo.ini", "waveform_a_color = 58\r\nmarker_color = 1\r\n", 1},
        {"swapped on two lines: the first one clashes", "tarvo.ini",
         "waveform_a_color = 58\nwaveform_b_color = 57\n", 1},
        {"graticule on the background", "tarvo.ini", "# colours\ngraticule_color = 56\n", 2},
        {"in the configuration folder", "tarvo/tarvo.ini", "\n\nmarker_color = 1\nbackground_color = 57\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of an earlier case would otherwise be read in place of the configuration
        // folder's.
        fs::remove(dir / "tarvo.ini");
        ini(c.at, c.text);
        // The std::string makes this a comparison of text, not of pointers.
        const std::string file = c.at == std::string("tarvo.ini") ? c.at : (dir / c.at).string();
        // The snapshot is asked for in frame 1, so even a single frame would leave a picture
        // behind.
        EXPECT_EQ(run("1 snap s.png\n", 3), 1);
        EXPECT_EQ(out(), clash(file, c.line));
        EXPECT_EQ(err(), "");
        EXPECT_FALSE(fs::exists(dir / "s.png")) << "no frame ran";
        EXPECT_FALSE(fs::exists(dir / "tarvo.dat")) << "no source was set up";
    }
}

// A tarvo.ini here that cannot be read is named, and the configuration
// folder's is read instead.
TEST_F(Startup, AnUnreadableFileIsNamed) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads the file all the same";
    ini("tarvo.ini", "graticule_color = 12\n");
    fs::permissions(dir / "tarvo.ini", fs::perms::none);
    ini("tarvo/tarvo.ini", "graticule_color = 9\n");
    ASSERT_EQ(run("2 snap s.png\n", 3), 0) << err();
    EXPECT_EQ(out(), "?cannot read tarvo.ini: Permission denied; it is passed over\n");
    EXPECT_EQ(snap("s.png").palette[4], egargb(9));
}

TEST_F(Startup, TheMarkerMayShareAColour) {
    // The key is given twice, and neither value may count as a clash.
    ini("tarvo.ini", "marker_color = 57\nmarker_color = 4\n");
    EXPECT_EQ(run("", 2), 0) << err();
    EXPECT_EQ(out(), "");
}

TEST_F(Startup, ASampleRateOutOfRangeIsLimitedWithAPause) {
    struct Case {
        const char* rate;
        const char* pause;
        const char* label;
    };
    // The label shows half the limited rate in whole hertz: 1 gives 0, 1000000 gives 500000. The
    // upper limit itself is in range and gets no message.
    const Case cases[] = {
        {"0", "?sample rate 0 is outside 1..1000000 samples/s; 1 is used\n", "     0 Hz"},
        {"-5", "?sample rate -5 is outside 1..1000000 samples/s; 1 is used\n", "     0 Hz"},
        {"2000000", "?sample rate 2000000 is outside 1..1000000 samples/s; 1000000 is used\n", "500000 Hz"},
        {"1000000", "", "500000 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ini("tarvo.ini", std::string("default_sample_rate = ") + c.rate + "\n");
        // Limiting the rate is no failure: the run goes on and ends with status 0.
        ASSERT_EQ(run("2 snap s.png\n", 3), 0) << err();
        EXPECT_EQ(out(), c.pause);
        EXPECT_TRUE(label(snap("s.png"), c.label));
    }
}

}  // namespace
}  // namespace tarvo
