// The built analyzer run headless with its source dialogue answered on
// standard input: a filter response written by the project's firdesign,
// and a WAVE file whose rate labels the frequency axis.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "display/video.h"
#include "testing/headless.h"
#include "testing/pixel.h"
#include "testing/png.h"
#include "testing/run.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using tst::slurp;

constexpr int top = 14, bottom = 336;  // plot rows between the title and the axis labels

// The rows of the live trace (plane 1) in the plot, highest first: the
// topmost row that holds a trace pixel, -1 when there is none.
int highest(const tst::Png& img) {
    for (int y = top; y < bottom; ++y)
        for (int x = 72; x < 72 + 512; ++x)
            if (img.at(x, y) & 2) return y;
    return -1;
}

class Run : public ::testing::Test {
protected:
    int tarvo(const std::string& script, long frames, const std::string& input) {
        return tst::hlrun(dir.path(), TARVO_BIN, script, frames, "", "", input);
    }
    std::string err() { return slurp(dir / "err.txt"); }

    tst::Scratch dir{"tarvo_srcrun"};
};

// A 32-tap lowpass from firdesign, viewed through the dialogue's source 4:
// the strongest bin at height 310, the second graticule line from the
// top, and nothing of the trace above it.
TEST_F(Run, FilterResponseFromFirdesign) {
    const std::string design = "cd '" + dir.path().string() + "' && printf '32,1,2\\n0 .1 .15 .5\\n1 0\\n1 1\\n' | '" +
                               FIRDESIGN_BIN + "' >fir.txt 2>&1";
    ASSERT_EQ(std::system(design.c_str()), 0) << slurp(dir / "fir.txt");
    ASSERT_TRUE(fs::exists(dir / "r.dat"));
    ASSERT_EQ(tarvo("1 key s\n3 snap s.png\n", 4, "4\nr.dat\n"), 0) << err();
    const std::string out = slurp(dir / "out.txt");
    EXPECT_NE(out.find("Select a source: Enter file name: "), std::string::npos) << out;
    tst::Png img;
    ASSERT_TRUE(tst::readpng((dir / "s.png").string(), img));
    EXPECT_EQ(highest(img), 349 - 310);
}

// A WAVE file at 11025 samples/s through the dialogue's source 3: its
// rate is said on the console, and the axis ends at 5512 Hz.
TEST_F(Run, WaveFileRateLabelsTheAxis) {
    std::string data;
    for (int i = 0; i < 4096; ++i) {
        const auto s = static_cast<uint16_t>(static_cast<int16_t>(std::lround(8000.0 * std::sin(i * 0.3))));
        data += static_cast<char>(s & 0xFF);
        data += static_cast<char>(s >> 8);
    }
    auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
                           static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24)};
    };
    const std::string fmt = std::string("\x01\x00\x01\x00", 4) + u32(11025) + u32(22050) + std::string("\x02\x00\x10\x00", 4);
    const std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(static_cast<uint32_t>(data.size())) + data;
    std::ofstream(dir / "tone.wav", std::ios::binary) << "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
    ASSERT_EQ(tarvo("1 key s\n3 snap s.png\n", 4, "3\ntone.wav\n"), 0) << err();
    EXPECT_NE(slurp(dir / "out.txt").find("Sample rate of the WAVE file: 11025 samples/sec\n"), std::string::npos);
    tst::Png img;
    ASSERT_TRUE(tst::readpng((dir / "s.png").string(), img));
    // The high end's label, in the graticule plane, as gtext draws it.
    tst::Screen ref;
    std::string e;
    ASSERT_TRUE(tst::scropen(ref, tst::quiet(), e)) << e;
    tst::scrini(ref, 0);
    gtext(ref.v, 67, 24, 4, "  5512 Hz");
    int differ = 0, lit = 0;
    for (int y = 24 * 14; y < 25 * 14; ++y)
        for (int x = 67 * 8; x < 76 * 8; ++x) {
            differ += (img.at(x, y) & 4) != (tst::pixel(ref.v, x, y) & 4);
            lit += (tst::pixel(ref.v, x, y) & 4) != 0;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit, 50);
    EXPECT_GE(highest(img), top);  // a trace is drawn
}

// A 1 kHz sine of `peak` (a fraction of the full 16-bit scale) at 8000
// samples/s: 4096 samples, headerless, or as a mono WAVE file whose
// header gives `rate`.
std::string sine(double peak, bool wave, uint32_t rate = 8000) {
    std::string data;
    for (int i = 0; i < 4096; ++i) {
        const auto s = static_cast<uint16_t>(
            static_cast<int16_t>(std::lround(peak * 32767.0 * std::sin(6.283185307179586 * 1000.0 * i / 8000.0))));
        data += static_cast<char>(s & 0xFF);
        data += static_cast<char>(s >> 8);
    }
    if (!wave) return data;
    auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
                           static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24)};
    };
    const std::string fmt =
        std::string("\x01\x00\x01\x00", 4) + u32(rate) + u32(2 * rate) + std::string("\x02\x00\x10\x00", 4);
    const std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(static_cast<uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// The dump's table row of a column, as "column,frequency_hz,level_db".
std::string row(const fs::path& csv, int column) {
    std::istringstream in(slurp(csv));
    std::string line;
    const std::string head = std::to_string(column) + ",";
    while (std::getline(in, line))
        if (line.compare(0, head.size(), head) == 0) return line;
    return "";
}

// A WAVE recording near full scale is scaled into the transform's range as
// the board's feed is: a 1 kHz tone at 0.9 of full scale shows the level of
// the same tone at 0.45 in a headerless file, with no trace of the sums
// that wrap at full scale (a line at 3 kHz, the bin 9.5 dB low); a
// headerless file is taken as it stands.
TEST_F(Run, WaveToneNearFullScaleKeepsItsLevel) {
    std::ofstream(dir / "t90.wav", std::ios::binary) << sine(0.9, true);
    std::ofstream(dir / "t45.raw", std::ios::binary) << sine(0.45, false);
    std::string rows[2][2];
    const char* const files[] = {"t90.wav", "t45.raw"};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(files[k]);
        fs::remove(dir / "tarvo001.csv");
        fs::remove(dir / "tarvo001.png");
        ASSERT_EQ(tst::hlrun(dir.path(), TARVO_BIN, "3 key *\n", 4, std::string("-wr -sr8000 -sf") + files[k],
                             "TARVO_PRINTER=/dev/null"),
                  0)
            << err();
        rows[k][0] = row(dir / "tarvo001.csv", 128);
        rows[k][1] = row(dir / "tarvo001.csv", 384);
    }
    EXPECT_EQ(rows[0][0], rows[1][0]);
    EXPECT_EQ(rows[1][0], "128,1000,6.25");
    EXPECT_EQ(rows[0][1], rows[1][1]);
    EXPECT_EQ(rows[1][1], "384,3000,80.25");
}

// A WAVE file's own rate beyond 1 000 000 samples/s (a receiver's 2.4 MHz)
// is limited as the command line's is: the console pause names the file,
// and the axis, the marker readout and the dump's table go by 1 000 000.
TEST_F(Run, WaveRateBeyondTheLimitIsLimited) {
    std::ofstream(dir / "iq.wav", std::ios::binary) << sine(0.5, true, 2400000);
    ASSERT_EQ(tst::hlrun(dir.path(), TARVO_BIN, "2 snap s.png\n3 key *\n", 4, "-sfiq.wav", "TARVO_PRINTER=/dev/null"),
              0)
        << err();
    EXPECT_EQ(slurp(dir / "out.txt"),
              "Sample rate of the WAVE file: 2400000 samples/sec\n"
              "?sample rate 2400000 is outside 1..1000000 samples/s; 1000000 is used\n"
              "iq.wav: the sample rate of the WAVE file\n");
    EXPECT_EQ(row(dir / "tarvo001.csv", 511), "511,499023.4375,80.25");
    tst::Png img;
    ASSERT_TRUE(tst::readpng((dir / "s.png").string(), img));
    tst::Screen ref;
    std::string e;
    ASSERT_TRUE(tst::scropen(ref, tst::quiet(), e)) << e;
    tst::scrini(ref, 0);
    gtext(ref.v, 67, 24, 4, "500000 Hz");
    int differ = 0;
    for (int y = 24 * 14; y < 25 * 14; ++y)
        for (int x = 67 * 8; x < 76 * 8; ++x) differ += (img.at(x, y) & 4) != (tst::pixel(ref.v, x, y) & 4);
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace tarvo
