// The built analyzer run headless with its source dialogue answered on
// standard input: a filter response written by the project's firdesign,
// and a WAVE file whose rate labels the frequency axis.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

}  // namespace
}  // namespace tarvo
