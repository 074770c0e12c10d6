// The built analyzer on source 2, run headless: a tone on the emulated
// board at its bin, audio captured through SDL's disk audio driver, a
// capture device that cannot be opened, the capture devices listed and
// chosen by number or name, and the start-up rate limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/png.h"
#include "testing/run.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using tst::slurp;

constexpr int plotx = 72;  // the plot's first column; at 1024 points column plotx + k shows bin k

// The topmost row of the live trace (plane 1) in the plot column of bin k.
int top(const tst::Png& img, int k) {
    for (int y = 14; y < 336; ++y)
        if (img.at(plotx + k, y) & 2) return y;
    return 349;
}

// Bin k stands out alone: the highest of all bins, its neighbours at
// least 25 dB (100 rows) lower.
::testing::AssertionResult alone(const tst::Png& img, int k) {
    int best = 1;
    for (int j = 1; j < 512; ++j)
        if (top(img, j) < top(img, best)) best = j;
    if (best != k) return ::testing::AssertionFailure() << "the highest bin is " << best << ", not " << k;
    if (top(img, k - 1) < top(img, k) + 100 || top(img, k + 1) < top(img, k) + 100)
        return ::testing::AssertionFailure() << "bin " << k << " at row " << top(img, k) << ", its neighbours at "
                                             << top(img, k - 1) << " and " << top(img, k + 1);
    return ::testing::AssertionSuccess();
}

class BoardRun : public ::testing::Test {
protected:
    int tarvo(const std::string& script, long frames, const std::string& args, const std::string& env,
              const std::string& input = "") {
        return tst::hlrun(dir.path(), TARVO_BIN, script, frames, args, env, input);
    }
    std::string err() { return slurp(dir / "err.txt"); }
    std::string out() { return slurp(dir / "out.txt"); }

    tst::Scratch dir{"tarvo_brdrun"};
};

// 70 000 samples/s loads the divisor 89: the board converts at
// 6 250 000 / 89 = 70 224.7 samples/s, at which the tone lies exactly on
// bin 300 (at 70 000 it would lie near bin 301).
TEST_F(BoardRun, ToneAtItsBinAtTheBoardsRealRate) {
    char tone[64];
    std::snprintf(tone, sizeof tone, "TARVO_BOARD=tone:%.9f", 300 * (6250000.0 / 89) / 1024);
    ASSERT_EQ(tarvo("3 snap s.png\n", 4, "-s3 -sr70000 -wr", tone), 0) << err();
    EXPECT_EQ(err(), "");
    tst::Png img;
    ASSERT_TRUE(tst::readpng((dir / "s.png").string(), img));
    EXPECT_TRUE(alone(img, 300));
}

// A recording of a tone of 200 cycles in 1024 samples captured through
// the disk driver: blocks of consecutive samples put it on bin 200 alone.
TEST_F(BoardRun, CaptureThroughTheDiskAudioDriver) {
    std::string raw;
    for (int i = 0; i < 48000 * 2; ++i) {
        const auto s = static_cast<uint16_t>(static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * 200 * i / 1024))));
        raw += static_cast<char>(s & 0xFF);
        raw += static_cast<char>(s >> 8);
    }
    std::ofstream(dir / "tone.raw", std::ios::binary) << raw;
    ASSERT_EQ(tarvo("4 snap s.png\n", 5, "-s3 -sr48000 -wr",
                    "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=tone.raw TARVO_BOARD=capture"),
              0)
        << err();
    EXPECT_EQ(err(), "");
    tst::Png img;
    ASSERT_TRUE(tst::readpng((dir / "s.png").string(), img));
    EXPECT_TRUE(alone(img, 200));
}

// A capture device that cannot be opened (the disk driver's, its file
// missing): one line on standard error, then the board is missing and the
// error box says so in the first frame only (the script gives one key; a
// second box would wait for ever).
TEST_F(BoardRun, NoCaptureDeviceOneLineAndOneBox) {
    ASSERT_EQ(tarvo("1 snap b1.png\n1 key x\n2 snap b2.png\n", 4, "-s3",
                    "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=missing.raw TARVO_BOARD=capture"),
              0)
        << err();
    const std::string e = err();
    EXPECT_EQ(e.rfind("tarvo: TARVO_BOARD=capture: no audio input (SDL_OpenAudioDevice failed: ", 0), 0u)
        << e;
    EXPECT_EQ(e.find('\n'), e.size() - 1) << e;
    EXPECT_NE(e.find("); running as TARVO_BOARD=none\n"), std::string::npos) << e;
    tst::Png b1, b2;
    ASSERT_TRUE(tst::readpng((dir / "b1.png").string(), b1));
    ASSERT_TRUE(tst::readpng((dir / "b2.png").string(), b2));
    int differ = 0;
    for (int y = 4 * 14; y < 9 * 14; ++y)
        for (int x = 20 * 8; x < 79 * 8; ++x) differ += b1.at(x, y) != b2.at(x, y);
    EXPECT_GT(differ, 500);  // the box in frame 1, gone in frame 2
}

// A tone of 1500 Hz captured at 8000 samples/s (the ini file's source 2
// and rate) and the board switched to 4000 in the dialogue: the dump's
// table of the Blackman spectrum shows the tone alone, no column farther
// than 20 from its peak above -70 dB, as the tone feed shows it.
TEST_F(BoardRun, CaptureConvertedToTheDialoguesRateAddsNoSkirt) {
    std::string raw;
    for (int i = 0; i < 8000 * 5; ++i) {
        const double v = 16000 * std::sin(2 * M_PI * 1500 * i / 8000);
        const auto s = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v)));
        raw += static_cast<char>(s & 0xFF);
        raw += static_cast<char>(s >> 8);
    }
    std::ofstream(dir / "tone.raw", std::ios::binary) << raw;
    std::ofstream(dir / "tarvo.ini") << "default_signal_source = 2\ndefault_sample_rate = 8000\n";
    for (const char* feed :
         {"TARVO_BOARD=capture SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=tone.raw", "TARVO_BOARD=tone:1500"}) {
        SCOPED_TRACE(feed);
        fs::remove(dir / "tarvo001.csv");
        fs::remove(dir / "tarvo001.png");
        ASSERT_EQ(tarvo("2 key s\n4 key *\n4 key g\n5 key e\n", 40, "-wb", feed, "2\n4000\n"), 0) << err();
        std::ifstream csv(dir / "tarvo001.csv");
        std::string line;
        ASSERT_TRUE(std::getline(csv, line));
        EXPECT_EQ(line, "column,frequency_hz,level_db");
        std::vector<double> level;  // dB below the top
        while (std::getline(csv, line)) level.push_back(std::stod(line.substr(line.rfind(',') + 1)));
        ASSERT_EQ(level.size(), 512u);
        const int peak = static_cast<int>(std::min_element(level.begin(), level.end()) - level.begin());
        EXPECT_EQ(peak, 384);  // 1500 Hz at 4000 samples/s
        int skirt = 0;
        for (int k = 0; k < 512; ++k) skirt += std::abs(k - peak) > 20 && level[static_cast<size_t>(k)] < 70;
        EXPECT_EQ(skirt, 0);
    }
}

// tarvo --list-devices: the capture devices SDL's driver sees, by
// number, or a line saying there are none (the ALSA driver with an empty
// configuration has none, whatever cards the machine has).
TEST_F(BoardRun, ListDevices) {
    std::ofstream(dir / "empty.conf") << "";
    struct Case {
        const char* env;
        const char* out;
    };
    const Case cases[] = {
        {"SDL_AUDIODRIVER=disk", "0: System audio capture device\n"},
        {"SDL_AUDIODRIVER=dummy", "0: System audio capture device\n"},
        {"SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=empty.conf", "No capture devices (SDL audio driver alsa)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        EXPECT_EQ(tarvo("", 1, "--list-devices", c.env), 0) << err();
        EXPECT_EQ(out(), c.out);
        EXPECT_EQ(err(), "");
    }
    // SDL's audio that cannot start: what failed, status 1.
    EXPECT_EQ(tarvo("", 1, "--list-devices", "SDL_AUDIODRIVER=nosuchdriver"), 1);
    EXPECT_EQ(err().rfind("tarvo: --list-devices: SDL_InitSubSystem(SDL_INIT_AUDIO) failed: ", 0), 0u) << err();
    EXPECT_EQ(out(), "");
    // It stands alone, as --help does.
    EXPECT_EQ(tarvo("", 1, "--list-devices -s3", "SDL_AUDIODRIVER=disk"), 2);
    EXPECT_EQ(err(), "tarvo: --list-devices takes no other arguments\n"
                     "usage: tarvo [options]; tarvo --help lists them\n");
}

// TARVO_BOARD=capture:N takes the device of that number as well as its
// name; a name or number SDL does not list stops the start with status 2
// and the list, before anything runs.
TEST_F(BoardRun, CaptureDeviceByNumberOrNameAndUnknownOnes) {
    std::string raw;
    for (int i = 0; i < 48000 * 2; ++i) {
        const double v = 16000 * std::sin(2 * M_PI * 200 * i / 1024);
        const auto s = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v)));
        raw += static_cast<char>(s & 0xFF);
        raw += static_cast<char>(s >> 8);
    }
    std::ofstream(dir / "tone.raw", std::ios::binary) << raw;
    for (const char* dev : {"0", "'System audio capture device'"}) {
        SCOPED_TRACE(dev);
        fs::remove(dir / "s.png");
        ASSERT_EQ(tarvo("3 snap s.png\n", 4, "-s3 -sr48000 -wr",
                        std::string("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=tone.raw TARVO_BOARD=capture:") + dev),
                  0)
            << err();
        EXPECT_EQ(err(), "");
        tst::Png img;
        ASSERT_TRUE(tst::readpng((dir / "s.png").string(), img));
        EXPECT_TRUE(alone(img, 200));
    }
    struct Case {
        const char* env;
        const char* err;
    };
    const Case cases[] = {
        {"SDL_AUDIODRIVER=disk TARVO_BOARD=capture:1",
         "tarvo: TARVO_BOARD 'capture:1': no capture device of that name or number; SDL audio driver disk has:\n"
         "0: System audio capture device\n"},
        {"SDL_AUDIODRIVER=disk TARVO_BOARD=capture:mic",
         "tarvo: TARVO_BOARD 'capture:mic': no capture device of that name or number; SDL audio driver disk has:\n"
         "0: System audio capture device\n"},
        {"SDL_AUDIODRIVER=disk TARVO_BOARD='capture:system audio capture device'",
         "tarvo: TARVO_BOARD 'capture:system audio capture device': no capture device of that name or number; "
         "SDL audio driver disk has:\n0: System audio capture device\n"},
        {"SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=empty.conf TARVO_BOARD=capture:0",
         "tarvo: TARVO_BOARD 'capture:0': no capture device of that name or number; SDL audio driver alsa has none\n"},
    };
    std::ofstream(dir / "empty.conf") << "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        fs::remove(dir / "s.png");
        EXPECT_EQ(tarvo("1 snap s.png\n", 2, "-s3", c.env), 2);
        EXPECT_EQ(err(), c.err);
        EXPECT_EQ(out(), "");
        EXPECT_FALSE(fs::exists(dir / "s.png"));  // nothing ran
    }
}

// A start-up rate outside the board's range for source 2: one pause on
// the text screen, whether it came from the command line or the ini
// file; none for another source.
TEST_F(BoardRun, StartupRateLimitedOnce) {
    const std::string high = "?sample rate 100000 is outside the board's 96..80000 samples/s; 80000 is used\n";
    ASSERT_EQ(tarvo("1 key x\n", 3, "-s3 -sr100000", "TARVO_BOARD=none"), 0) << err();
    std::string o = out();
    EXPECT_NE(o.find(high), std::string::npos) << o;
    EXPECT_EQ(o.find(high), o.rfind(high)) << o;

    ASSERT_EQ(tarvo("", 3, "-sd -sr100000", "TARVO_BOARD=none"), 0) << err();
    EXPECT_EQ(out().find("outside the board's"), std::string::npos) << out();

    std::ofstream(dir / "tarvo.ini") << "default_signal_source = 2\ndefault_sample_rate = 50\n";
    ASSERT_EQ(tarvo("1 key x\n", 3, "", "TARVO_BOARD=none"), 0) << err();
    o = out();
    const std::string low = "?sample rate 50 is outside the board's 96..80000 samples/s; 96 is used\n";
    EXPECT_NE(o.find(low), std::string::npos) << o;
    EXPECT_EQ(o.find(low), o.rfind(low)) << o;
}

}  // namespace
}  // namespace tarvo
