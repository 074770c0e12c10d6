// The machine's configuration from the environment: TARVO_VIDEO's values,
// the blanks around paths, and how a refused value or a plug-in's path is
// echoed (cut to 80 characters, control bytes as \xNN).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/bus/machine.h"
#include "platform/text/shown.h"
#include "testing/envvar.h"
#include "testing/headless.h"

namespace tarvo {
namespace {

using Env = tst::Envvar;

// Tells whether a text still holds a byte below 20h or 7Fh, which the message tests below use to
// prove that nothing reaches a terminal unescaped. Those tests set variables through Env or fill a
// PcConfig by hand, then call pccfg, pcopen or pcdrv and examine the error text or captured
// stderr. The variable has to be set before pccfg, which turns the environment into a PcConfig or
// refuses it with a message. A line feed counts as a control byte too, so a message must not end
// in one unless the test strips it first.
bool raw(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

TEST(Shown, CutAndControlBytes) {
    struct Case {
        std::string text, want;
    };
    // The cut is at 80 bytes of input, and the three dots come on top of them. With 79 x's the
    // two-byte character would take bytes 80 and 81, so it is dropped whole; with 78 it ends
    // exactly at 80 and stays.
    const Case cases[] = {
        {"plain", "plain"},
        {"a\x1b[2Jb\tc\x7f\n", "a\\x1B[2Jb\\x09c\\x7F\\x0A"},
        {std::string(80, 'x'), std::string(80, 'x')},
        {std::string(81, 'x'), std::string(80, 'x') + "..."},
        // A two-byte character across the cut is left out whole.
        {std::string(79, 'x') + "\xc3\xa9" + "y", std::string(79, 'x') + "..."},
        {std::string(78, 'x') + "\xc3\xa9" + "y", std::string(78, 'x') + "\xc3\xa9..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(shown(c.text), c.want);
    }
}

// Every variable that refuses a value echoes it cut and with its control
// bytes shown; a 100 KB value gives one short line.
TEST(Config, RefusedValuesAreEchoedCut) {
    const std::string huge(100000, 'x');
    const std::string ctl = "a\x1b[2J";
    struct Case {
        const char* name;
        std::string value;
        std::string echoed;
    };
    // In the rows with a huge driver path the "@1" lies beyond the cut and disappears, while the
    // short path keeps it. The last row holds two paths parted by a blank; the message quotes
    // both, so the expected text contains the quotes and the "and" between them.
    const std::vector<Case> cases = {
        {"TARVO_FRAMES", huge, std::string(80, 'x') + "..."},
        {"TARVO_FRAMES", ctl, "a\\x1B[2J"},
        {"TARVO_MOUSE", huge, std::string(80, 'x') + "..."},
        {"TARVO_MOUSE", ctl, "a\\x1B[2J"},
        {"TARVO_REALTIME", ctl, "a\\x1B[2J"},
        {"TARVO_BOARD", huge, std::string(80, 'x') + "..."},
        {"TARVO_BOARD", "tone:" + ctl, "tone:a\\x1B[2J"},
        {"TARVO_VIDEO", huge, std::string(80, 'x') + "..."},
        {"TARVO_VIDEO", ctl, "a\\x1B[2J"},
        {"TARVO_DRIVER", huge + "@1", std::string(80, 'x') + "..."},
        {"TARVO_DRIVER", ctl + "@1", "a\\x1B[2J@1"},
        {"TARVO_DRIVER", ctl + " b\x01.so", "a\\x1B[2J\" and \"b\\x01.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.echoed);
        Env v(c.name, c.value.c_str());
        PcConfig cfg;
        std::string err;
        ASSERT_FALSE(pccfg(cfg, err));
        // rfind with start position 0 can match only at the front, so a result of 0 means "begins
        // with" the variable's name.
        EXPECT_EQ(err.rfind(std::string(c.name) + ": ", 0), 0u) << err;
        // The closing quote is part of the search: it proves that the echo ends right after the
        // dots and that no more of the value follows.
        EXPECT_NE(err.find(c.echoed + "\""), std::string::npos) << err;
        EXPECT_LT(err.size(), 300u);
        EXPECT_FALSE(raw(err)) << err;
    }
}

// TARVO_VIDEO is "none" or empty; blanks around it are ignored.
TEST(Config, VideoTakesNoneOrEmpty) {
    struct Case {
        const char* value;  // nullptr: unset
        bool ok, headless;
    };
    // Only the blanks at the ends are dropped, so "no ne" is refused, and the comparison minds
    // upper and lower case. A value of nothing but blanks counts as empty and asks for a window.
    const Case cases[] = {
        {nullptr, true, false}, {"", true, false},       {" \t", true, false},   {"none", true, true},
        {" none ", true, true}, {"\tnone\t", true, true}, {"None", false, false}, {"NONE", false, false},
        {"no ne", false, false}, {"window", false, false}, {"nonex", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? std::string("[") + c.value + "]" : "unset");
        Env v("TARVO_VIDEO", c.value);
        PcConfig cfg;
        std::string err;
        ASSERT_EQ(pccfg(cfg, err), c.ok) << err;
        if (c.ok) {
            EXPECT_EQ(cfg.headless, c.headless);
        } else {
            // Only refused rows come here. The unset row is accepted, so c.value is never null
            // when it is joined to the text.
            EXPECT_EQ(err, std::string("TARVO_VIDEO: bad value \"") + c.value + "\" (none, or empty for a window)");
        }
    }
}

TEST(Config, BlanksAroundPaths) {
    struct Case {
        const char* script;
        const char* fontdir;
        const char* printer;
        const char* wscript;
        const char* wfontdir;
        const char* wprinter;
    };
    // Blanks inside a path belong to it. A path of blanks alone counts as not given: script and
    // font folder become empty, and the printer falls back to its default, tarvo.prn.
    const Case cases[] = {
        {" in.txt ", "\tfonts ", " p.prn\t", "in.txt", "fonts", "p.prn"},
        {"  ", "\t", " ", "", "", "tarvo.prn"},
        {"a b", "c d", "e f", "a b", "c d", "e f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wscript);
        Env s("TARVO_SCRIPT", c.script), f("TARVO_FONTDIR", c.fontdir), p("TARVO_PRINTER", c.printer);
        PcConfig cfg;
        std::string err;
        ASSERT_TRUE(pccfg(cfg, err)) << err;
        EXPECT_EQ(cfg.script, c.wscript);
        EXPECT_EQ(cfg.fontdir, c.wfontdir);
        EXPECT_EQ(cfg.printer, c.wprinter);
    }
}

// A power-on failure that names a file of the environment shows its
// control bytes, and a long name makes no long line.
TEST(Config, PowerOnFailuresShowTheirNames) {
    struct Case {
        const char* what;
        std::string fontdir, script, board;
        std::string has;  // in the message
    };
    // Longer than the 515 bytes allowed for the whole message below, so a name echoed uncut fails
    // the length check.
    const std::string longname(600, 'y');
    const Case cases[] = {
        {"a font folder", "x\x1b[2J", "", "none", "cannot open x\\x1B[2J/"},
        {"a script", "", "s\x1b[2J", "none", "TARVO_SCRIPT: cannot open s\\x1B[2J: "},
        {"a board's file", "", "", "file:" + longname, "TARVO_BOARD: file yyy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PcConfig cfg = tst::quiet();
        // A row without a font folder keeps the one from quiet(), so that the script and board
        // rows get as far as their own failure.
        if (!c.fontdir.empty()) cfg.fontdir = c.fontdir;
        cfg.script = c.script;
        cfg.board = c.board;
        std::string err;
        Pc* pc = pcopen(cfg, err);
        // EXPECT, not ASSERT: the test goes on to pcclose, so a machine that opens against
        // expectation is still closed.
        EXPECT_EQ(pc, nullptr);
        pcclose(pc);
        EXPECT_NE(err.find(c.has), std::string::npos) << err;
        EXPECT_FALSE(raw(err)) << err;
        EXPECT_LE(err.size(), 515u);
    }
}

// A plug-in's path in the messages of the ini file's number and of
// loading.
TEST(Config, PluginPathsAreShown) {
    const std::string path = "no\x1b[2Jsuch.so";
    PcConfig cfg = tst::quiet();
    cfg.drivers = {{path, 0}};
    // Number 0 must be refused through err. With 241 pcdrv returns true, and the plug-in's path is
    // then looked for on stderr, not in err.
    for (const int16_t intno : {0, 241}) {
        SCOPED_TRACE(intno);
        std::string err;
        tst::PcPtr pc = tst::hlopen(cfg, err);
        ASSERT_NE(pc, nullptr) << err;
        ::testing::internal::CaptureStderr();
        const bool ok = pcdrv(*pc, intno, err);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, intno != 0);
        if (ok) {
            EXPECT_EQ(said.rfind("tarvo: driver no\\x1B[2Jsuch.so ", 0), 0u) << said;
            ASSERT_FALSE(said.empty());
            // The last byte is left out because it is the line feed ending the message, which raw
            // would report.
            EXPECT_FALSE(raw(said.substr(0, said.size() - 1))) << said;
        } else
            EXPECT_EQ(err.rfind("TARVO_DRIVER: \"no\\x1B[2Jsuch.so\" goes at", 0), 0u) << err;
    }
}

}  // namespace
}  // namespace tarvo
