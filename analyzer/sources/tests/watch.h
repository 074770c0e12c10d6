// A headless EGA screen for a source under test, with its error box
// watched: the script snaps the screen at the box's first wait for a key
// and then gives the key, so the box closes at once and the snapshot
// tells whether it opened and with which message.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/report/error_box.h"
#include "display/video.h"
#include "platform/pc.h"
#include "testing/headless.h"
#include "testing/pixel.h"
#include "testing/png.h"
#include "testing/scratch.h"

namespace tarvo::tst {

struct Watch : Screen {
    std::string png;

    // in: the console's input (a console pause's reply); null: standard input.
    explicit Watch(const std::filesystem::path& dir, std::FILE* in = nullptr) : png((dir / "box.png").string()) {
        PcConfig cfg = quiet();
        cfg.conin = in;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        cfg.script = tempfile(std::string("watch_") + info->name() + ".script",
                              "1 snap " + png + "\n1 key x\n");
        std::string err;
        if (!scropen(*this, cfg, err)) {
            ADD_FAILURE() << err;
            return;
        }
        scrini(*this, 0);
    }

    bool ok() const { return pc != nullptr; }

    // No box has opened.
    ::testing::AssertionResult nobox() const {
        if (!std::filesystem::exists(png)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "an error box opened";
    }

    // The box opened with msg on its message row (columns 20..78 of row
    // 6 exactly as xtext draws msg on a blank screen), and is gone again.
    ::testing::AssertionResult box(const char* msg) {
        Png shot;
        if (!readpng(png, shot)) return ::testing::AssertionFailure() << "no error box opened";
        Screen ref;
        std::string err;
        if (!scropen(ref, quiet(), err)) return ::testing::AssertionFailure() << err;
        scrini(ref, 0);
        xtext(ref.v, 20, 6, 12, msg);
        for (int y = 6 * 14; y < 7 * 14; ++y)
            for (int x = 20 * 8; x < 79 * 8; ++x)
                if (shot.at(x, y) != pixel(ref.v, x, y))
                    return ::testing::AssertionFailure()
                           << "the message row differs from \"" << msg << "\" at " << x << "," << y;
        Screen empty;
        if (!scropen(empty, quiet(), err)) return ::testing::AssertionFailure() << err;
        scrini(empty, 0);
        if (fbytes(v) != fbytes(empty.v)) return ::testing::AssertionFailure() << "the box was left on the screen";
        return ::testing::AssertionSuccess();
    }
};

}  // namespace tarvo::tst
