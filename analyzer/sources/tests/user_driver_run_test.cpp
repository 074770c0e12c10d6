// The built analyzer with user drivers from TARVO_DRIVER: the set-up
// calls a driver sees at start-up and after the dialogue, the ini file's
// interrupt number, the start-up's refusals and reports, and the sample
// driver showing a tone from a file and from a named pipe as source 5.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/png.h"
#include "testing/run.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

using tst::slurp;

const std::string tstdrv = TSTDRV_SO;
const std::string sampledrv = SAMPLEDRV_SO;

class UsrRun : public ::testing::Test {
protected:
    int tarvo(const std::string& env, const std::string& args, const std::string& script, long frames,
              const std::string& input = "") {
        return tst::hlrun(dir.path(), TARVO_BIN, script, frames, args,
                          "TSTDRV_LOG=log SAMPLEDRV_INPUT= " + env, input);
    }
    std::string out() { return slurp(dir / "out.txt"); }
    std::string err() { return slurp(dir / "err.txt"); }
    std::string log() { return slurp(dir / "log"); }

    tst::Scratch dir{"tarvo_usrrun"};
};

std::string calls(const std::string& first, int n) {
    std::string s = first;
    for (int i = 0; i < n; ++i) s += "acquire 1024\n";
    return s;
}

// One set-up call at start-up, after the ini file and the command line
// (-sr does not make a second one), and one after each dialogue that
// chooses the driver; none after a dialogue that chooses another source.
TEST_F(UsrRun, OneSetUpPerChoice) {
    const std::string drv = "TARVO_DRIVER='" + tstdrv + "'";
    struct Case {
        std::string args, input, log;
    };
    const Case cases[] = {
        {"-su -sr8000", "5\n", "load\n" + calls("setup 8000\n", 3) + calls("setup 8000\n", 3) + "unload\n"},
        {"-su", "5\n", "load\n" + calls("setup 6000\n", 3) + calls("setup 6000\n", 3) + "unload\n"},
        {"-su -sr8000", "1\n", "load\n" + calls("setup 8000\n", 3) + "unload\n"},
        {"-sr8000", "5\n", "load\n" + calls("setup 8000\n", 3) + "unload\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args + " then " + c.input);
        std::filesystem::remove(dir / "log");
        ASSERT_EQ(tarvo(drv, c.args, "3 key s\n", 6, c.input), 0) << err();
        EXPECT_EQ(log(), c.log);
        EXPECT_EQ(err(), "");
    }
}

// The plug-in without a vector goes at the ini file's number; with @N at
// N, which then is not the ini file's; at 0 it cannot go and the start-up
// stops with the reason.
TEST_F(UsrRun, IniInterruptNumber) {
    std::ofstream(dir / "tarvo.ini") << "user_supplied_driver_interrupt_number = 100\n";
    ASSERT_EQ(tarvo("TARVO_DRIVER='" + tstdrv + "'", "-su", "", 2), 0) << err();
    EXPECT_EQ(log(), "load\n" + calls("setup 6000\n", 2) + "unload\n");

    std::filesystem::remove(dir / "log");
    ASSERT_EQ(tarvo("TARVO_DRIVER='" + tstdrv + "@101'", "-su", "1 key x\n2 key x\n", 2), 0) << err();
    EXPECT_EQ(log(), "load\nunload\n") << "called at 100, the driver being at 101";

}

// A plug-in that cannot go at the ini file's number stops the start-up
// with status 2 before any plug-in is loaded, the one with its own
// vector included.
TEST_F(UsrRun, IniNumberRefusedBeforeAnyLoad) {
    struct Case {
        const char* ini;
        std::string drivers;
        std::string says;
    };
    const std::string head = "tarvo: TARVO_DRIVER: \"" + tstdrv + "\" goes at user_supplied_driver_interrupt_number, ";
    const Case cases[] = {
        {"user_supplied_driver_interrupt_number = 20\n", tstdrv,
         head + "which is 0 (no driver) in tarvo.ini; set it there to a vector from 34 to 255\n"},
        {"", tstdrv + "@241 " + tstdrv, head + "which is 241, where \"" + tstdrv + "@241\" goes\n"},
        {"user_supplied_driver_interrupt_number = 100\n", tstdrv + "@100 " + tstdrv,
         head + "which is 100, where \"" + tstdrv + "@100\" goes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drivers);
        std::filesystem::remove(dir / "log");
        std::ofstream(dir / "tarvo.ini") << c.ini;
        EXPECT_EQ(tarvo("TARVO_DRIVER='" + c.drivers + "'", "-su", "", 2), 2);
        EXPECT_EQ(err(), c.says);
        EXPECT_EQ(out(), "");
        EXPECT_FALSE(std::filesystem::exists(dir / "log")) << log();
    }
}

// A bare name is looked for in the current folder before the program's
// own folder: of two different plug-ins named sampledrv.so, the one here
// (the test driver under that name) is loaded, not the sample driver
// beside tarvo, which declines without its input.
TEST_F(UsrRun, BareNameFromTheCurrentFolderFirst) {
    ASSERT_EQ(std::filesystem::path(sampledrv).parent_path(), std::filesystem::path(TARVO_BIN).parent_path());
    for (const bool here : {true, false}) {
        SCOPED_TRACE(here ? "one here" : "none here");
        std::filesystem::remove(dir / "log");
        std::filesystem::remove(dir / "sampledrv.so");
        if (here) std::filesystem::copy_file(tstdrv, dir / "sampledrv.so");
        ASSERT_EQ(tarvo("TARVO_DRIVER=sampledrv.so", "-su", "1 key x\n2 key x\n", 2), 0) << err();
        if (here) {
            EXPECT_EQ(log(), "load\n" + calls("setup 6000\n", 2) + "unload\n");
            EXPECT_EQ(err(), "");
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir / "log"));
            EXPECT_EQ(err().rfind("tarvo: driver sampledrv.so declined to load: SAMPLEDRV_INPUT", 0), 0u) << err();
        }
    }
}

TEST_F(UsrRun, BadDriverValuesStopTheStartUp) {
    struct Case {
        const char* value;
        const char* says;
    };
    const Case cases[] = {
        {"x.so@51", "tarvo: TARVO_DRIVER: bad value \"x.so@51\" (vector 51 is the mouse driver's)\n"},
        {"x.so@7", "tarvo: TARVO_DRIVER: bad value \"x.so@7\" (vector 7 is outside 34..255)\n"},
        {"x.so@ y.so", "tarvo: TARVO_DRIVER: bad value \"x.so@\" (the vector after the @ is a number from 34 to 255)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(tarvo(std::string("TARVO_DRIVER='") + c.value + "'", "-su", "", 2), 2);
        EXPECT_EQ(err(), c.says);
        EXPECT_EQ(out(), "");
    }
}

// A plug-in that is not there, and the sample driver without its input:
// one line each at start-up, and then source 5 shows the error box in
// each frame (the script's keys close it) and the run ends normally.
TEST_F(UsrRun, UnloadablePluginsAreReported) {
    const std::string boxes = "1 snap b1.png\n1 key x\n2 snap b2.png\n2 key x\n";
    ASSERT_EQ(tarvo("TARVO_DRIVER=nothere.so", "-su", boxes, 2), 0) << err();
    EXPECT_EQ(err().rfind("tarvo: driver nothere.so cannot be loaded: ", 0), 0u) << err();
    EXPECT_TRUE(std::filesystem::exists(dir / "b2.png"));

    std::filesystem::remove(dir / "b2.png");
    ASSERT_EQ(tarvo("TARVO_DRIVER='" + sampledrv + "'", "-su", boxes, 2), 0) << err();
    EXPECT_EQ(err(), "tarvo: driver " + sampledrv +
                         " declined to load: SAMPLEDRV_INPUT is not set: give it the file or named pipe of the"
                         " samples; it is taken as absent\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "b2.png"));
}

// A 750 Hz tone at 6000 samples/s lies in bin 128 of 1024, plot column
// 72 + 128: the column of the trace's highest point.
int peakcol(const tst::Png& img) {
    for (int y = 14; y < 336; ++y)
        for (int x = 72; x < 72 + 512; ++x)
            if (img.at(x, y) & 2) return x;
    return -1;
}

void tone(const std::filesystem::path& file) {
    std::ofstream f(file, std::ios::binary);
    for (int i = 0; i < 8 * 1024; ++i) {
        const auto s = static_cast<uint16_t>(static_cast<int16_t>(std::lround(20000.0 * std::sin(2 * M_PI * 750 * i / 6000.0))));
        f.put(static_cast<char>(s & 0xFF));
        f.put(static_cast<char>(s >> 8));
    }
}

TEST_F(UsrRun, SampleDriverFromAFile) {
    tone(dir / "tone.raw");
    ASSERT_EQ(tarvo("SAMPLEDRV_INPUT=tone.raw TARVO_DRIVER='" + sampledrv + "'", "-su", "3 snap s.png\n", 3), 0)
        << err();
    EXPECT_EQ(err(), "");
    tst::Png img;
    ASSERT_TRUE(tst::readpng((dir / "s.png").string(), img));
    EXPECT_EQ(peakcol(img), 72 + 128);
}

// The recorder's way: a writer that has the named pipe open, with its
// samples waiting in it, before the analyzer starts (this test holds it
// open for reading and writing, which never waits).
TEST_F(UsrRun, SampleDriverFromAPipe) {
    tone(dir / "tone.raw");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const int w = ::open((dir / "pipe").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(w, 0);
    const std::string data = slurp(dir / "tone.raw");
    ASSERT_EQ(::write(w, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    const int st = tarvo("SAMPLEDRV_INPUT=pipe TARVO_DRIVER='" + sampledrv + "'", "-su", "3 snap s.png\n", 3);
    ::close(w);
    ASSERT_EQ(st, 0) << err();
    EXPECT_EQ(err(), "");
    tst::Png img;
    ASSERT_TRUE(tst::readpng((dir / "s.png").string(), img));
    EXPECT_EQ(peakcol(img), 72 + 128);
}

}  // namespace
}  // namespace tarvo
