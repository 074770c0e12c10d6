// The error box: the screen exactly as before once it closes, the key
// that closed it left for the command stage, a click that does not close
// it, and the return when the machine quits.
#include "config/report/error_box.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/input/input.h"
#include "display/plot.h"
#include "display/video.h"
#include "platform/pc.h"
#include "testing/headless.h"
#include "testing/pixel.h"
#include "testing/png.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

const char* const msg = "Problem reading input data file";

// A headless screen in the given adapter with a graticule and text under
// the box, its input script `script`.
struct Boxed : tst::Screen {
    Boxed(int16_t request, const std::string& script) {
        PcConfig cfg = tst::quiet();
        cfg.mouse = true;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        cfg.script = tst::tempfile(std::string("errbox_") + info->name() + ".script", script);
        std::string err;
        if (!tst::scropen(*this, cfg, err)) {
            ADD_FAILURE() << err;
            return;
        }
        tst::scrini(*this, request);
        gratic(v, 3);
        gtext(v, 20, 6, uicolr[2], "text under the message row of the box");
        gtext(v, 30, 7, uicolr[14], "row 7 is left alone");
    }
};

TEST(Errbox, ScreenRestoredAndKeyLeftForTheCommandStage) {
    struct Case {
        const char* key;
        int16_t raw;  // as kbpoll returns it
    };
    const Case keys[] = {{"s", 's'}, {"F10", 68 * 256}, {"Left", 75 * 256}, {"Esc", 27}};
    for (int16_t request : {int16_t{0}, int16_t{1}}) {
        for (const Case& k : keys) {
            SCOPED_TRACE(std::string(request == 0 ? "EGA " : "CGA ") + k.key);
            Boxed b(request, std::string("1 key ") + k.key + "\n");
            if (b.pc == nullptr) return;
            const std::vector<uint8_t> before = tst::fbytes(b.v);
            errbox(b.v, msg);
            EXPECT_EQ(tst::fbytes(b.v), before);
            EXPECT_FALSE(pcquit(*b.pc));
            EXPECT_EQ(kbpoll(*b.pc), k.raw);
            EXPECT_EQ(kbpoll(*b.pc), 0);
        }
    }
}

// A box that shows once takes the key that closed it; the next key is
// still there.
TEST(Errbox, TakenKeyIsGoneTheNextStays) {
    struct Case {
        Boxkey key;
        int16_t first, second;  // kbpoll after the box
    };
    const Case cases[] = {{Boxkey::keep, 's', 'x'}, {Boxkey::take, 'x', 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key == Boxkey::take ? "take" : "keep");
        Boxed b(0, "1 key s\n1 key x\n");
        if (b.pc == nullptr) return;
        const std::vector<uint8_t> before = tst::fbytes(b.v);
        errbox(b.v, msg, c.key);
        EXPECT_EQ(tst::fbytes(b.v), before);
        EXPECT_EQ(kbpoll(*b.pc), c.first);
        EXPECT_EQ(kbpoll(*b.pc), c.second);
    }
}

TEST(Errbox, AClickDoesNotCloseItTheMachineQuittingDoes) {
    // No key ever comes: the box waits through the click until the
    // headless machine gives up on its input and quits.
    Boxed b(0, "1 press right 328 160\n");
    if (b.pc == nullptr) return;
    const std::vector<uint8_t> before = tst::fbytes(b.v);
    errbox(b.v, msg);
    EXPECT_TRUE(pcquit(*b.pc));
    EXPECT_EQ(tst::fbytes(b.v), before);
}

TEST(Errbox, BoxIsDrawnWhileItWaits) {
    // A snapshot taken while the box waits shows the message in UI
    // colour 12 from column 20 of row 6; after it the screen is back.
    tst::Scratch dir("errbox");
    const std::string png = (dir / "box.png").string();
    Boxed b(0, "1 snap " + png + "\n2 key x\n");
    if (b.pc == nullptr) return;
    const std::vector<uint8_t> before = tst::fbytes(b.v);
    errbox(b.v, msg);
    // The key of frame 2 never comes in frame 1: the machine quits.
    EXPECT_TRUE(pcquit(*b.pc));
    EXPECT_EQ(tst::fbytes(b.v), before);
    tst::Png shot;
    ASSERT_TRUE(tst::readpng(png, shot));
    int msgrow = 0, row7 = 0;  // pixels that differ from the closed screen
    for (int x = 20 * 8; x < 79 * 8; ++x) {
        for (int y = 6 * 14; y < 7 * 14; ++y) msgrow += shot.at(x, y) != tst::pixel(b.v, x, y);
        for (int y = 7 * 14; y < 8 * 14; ++y) row7 += shot.at(x, y) != tst::pixel(b.v, x, y);
    }
    EXPECT_GT(msgrow, 100);
    EXPECT_EQ(row7, 0);
}

// A message longer than the box's 59 characters is cut there: its 59th
// character lands in column 78, and column 79 (the screen's last) is
// never drawn, in either adapter.
TEST(Errbox, ALongMessageStopsAtColumn78) {
    tst::Scratch dir("errbox_long");
    const std::string png = (dir / "box.png").string();
    for (int16_t request : {int16_t{0}, int16_t{1}}) {
        for (size_t len : {size_t{60}, size_t{61}, size_t{75}}) {
            SCOPED_TRACE(std::string(request == 0 ? "EGA " : "CGA ") + std::to_string(len));
            Boxed b(request, "1 snap " + png + "\n1 key x\n");
            if (b.pc == nullptr) return;
            const int cell = b.adapter == 2 ? 14 : 8;
            std::string msg(len, 'M');
            errbox(b.v, msg.c_str());
            EXPECT_FALSE(pcquit(*b.pc));
            tst::Png shot;
            ASSERT_TRUE(tst::readpng(png, shot));
            int col78 = 0, col79 = 0;
            for (int y = 6 * cell; y < 7 * cell; ++y) {
                for (int x = 78 * 8; x < 79 * 8; ++x) col78 += shot.at(x, y) != tst::pixel(b.v, x, y);
                for (int x = 79 * 8; x < 80 * 8; ++x) col79 += shot.at(x, y) != tst::pixel(b.v, x, y);
            }
            EXPECT_GT(col78, 0) << "the 59th character";
            EXPECT_EQ(col79, 0);
        }
    }
}

}  // namespace
}  // namespace tarvo
