// The input script: parsing, frame timing, snaps, the frame limit, the
// hang guard, and the environment.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "platform/input/bios/keyboard_bios.h"
#include "platform/machine/bus/machine.h"
#include "platform/input/bios/poll.h"
#include "testing/envvar.h"
#include "testing/headless.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

TEST(ScriptParse, WellFormedLines) {
    Script s;
    std::string err;
    ASSERT_TRUE(scriptparse("# a comment\n\n  1 key a\n1 key F10\r\n2 press right 70 170\n"
                            "2 down left 0 349\n3 up left\n3 move 639 0\n4 snap out.png\n   # indented comment\n",
                            "test", s, err))
        << err;
    ASSERT_EQ(s.steps.size(), 7u);
    EXPECT_EQ(s.steps[0].pckey.chr, 'a');
    EXPECT_EQ(s.steps[0].pckey.scan, 0x1E);
    EXPECT_EQ(s.steps[1].pckey.scan, 0x44);
    EXPECT_EQ(s.steps[1].pckey.chr, 0);
    EXPECT_EQ(s.steps[2].action, Step::press);
    EXPECT_EQ(s.steps[2].button, 1);
    EXPECT_EQ(s.steps[2].x, 70);
    EXPECT_EQ(s.steps[2].y, 170);
    EXPECT_EQ(s.steps[3].button, 0);
    EXPECT_EQ(s.steps[4].action, Step::up);
    EXPECT_EQ(s.steps[5].x, 639);
    EXPECT_EQ(s.steps[6].action, Step::snap);
    EXPECT_EQ(s.steps[6].file, "out.png");
    EXPECT_EQ(s.steps[6].frame, 4);
}

// Key names count in any case; a single character is the character
// itself, so "E" stays the shifted key.
TEST(ScriptParse, KeyNamesInAnyCase) {
    struct Case {
        const char* name;
        uint8_t scan, chr;
    };
    const Case cases[] = {
        {"enter", 0x1C, 0x0D}, {"ENTER", 0x1C, 0x0D}, {"f10", 0x44, 0},    {"F1", 0x3B, 0},
        {"pgup", 0x49, 0},     {"PGDN", 0x51, 0},     {"prtsc", 0x37, '*'}, {"eSc", 0x01, 0x1B},
        {"space", 0x39, ' '},  {"backspace", 0x0E, 0x08}, {"e", 0x12, 'e'}, {"E", 0x12, 'E'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script s;
        std::string err;
        ASSERT_TRUE(scriptparse("1 key " + std::string(c.name) + "\n", "run.script", s, err)) << err;
        ASSERT_EQ(s.steps.size(), 1u);
        EXPECT_EQ(s.steps[0].pckey.scan, c.scan);
        EXPECT_EQ(s.steps[0].pckey.chr, c.chr);
    }
    for (const char* name : {"f11", "pgupx", "ente", "f0"}) {
        SCOPED_TRACE(name);
        Script s;
        std::string err;
        EXPECT_FALSE(scriptparse("1 key " + std::string(name) + "\n", "run.script", s, err));
    }
}

TEST(ScriptParse, MalformedLineNamesItsNumberAndText) {
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"key a", "bad frame number"},
        {"0 key a", "bad frame number"},
        {"x1 key a", "bad frame number"},
        {"2", "expected FRAME ACTION ARGS"},
        {"2 kick a", "unknown action"},
        {"2 key", "key takes one key"},
        {"2 key ab", "unknown key"},
        {"2 key F11", "unknown key"},
        {"2 key a b", "key takes one key"},
        {"2 press middle 1 1", "bad button"},
        {"2 press left 1", "takes a button and X Y"},
        {"2 press left 640 1", "bad x"},
        {"2 down right 1 350", "bad y"},
        {"2 move -1 5", "bad x"},
        {"2 move 5 5x", "bad y"},
        {"2 up", "up takes a button"},
        {"2 snap", "snap takes one file name"},
        {"1 key a", "comes after frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Script s;
        std::string err;
        const std::string text = "2 key a\n# fine so far\n" + std::string(c.line) + "\n3 key b\n";
        EXPECT_FALSE(scriptparse(text, "run.script", s, err));
        EXPECT_EQ(err.rfind("run.script line 3: \"" + std::string(c.line) + "\": ", 0), 0u) << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_TRUE(s.steps.empty());
    }
}

// A NUL byte makes a line malformed wherever it is, rather than ending
// the line's text there.
TEST(ScriptParse, NulByteMakesALineMalformed) {
    using namespace std::string_literals;
    const std::string lines[] = {"2\0junk key a"s, "2 key a\0"s, "2 snap x.png\0.txt"s, "\0 2 key a"s};
    for (const std::string& line : lines) {
        SCOPED_TRACE(testing::PrintToString(line));
        Script s;
        std::string err;
        EXPECT_FALSE(scriptparse("1 key b\n" + line + "\n", "run.script", s, err));
        EXPECT_NE(err.find("run.script line 2: "), std::string::npos) << err;
        EXPECT_NE(err.find("NUL byte at column " + std::to_string(line.find('\0') + 1)), std::string::npos) << err;
        EXPECT_NE(err.find("\\x00"), std::string::npos) << "shown, not written raw: " << err;
        EXPECT_EQ(err.find('\0'), std::string::npos) << err;
    }
}

// A malformed line, and a word of it, are echoed cut to their first 80
// characters, never split inside a UTF-8 character.
TEST(ScriptParse, MalformedLineIsEchoedCut) {
    struct Case {
        std::string line;
        std::string shown;  // the echo between the quotes
    };
    const std::string w78(78, 'w');
    const Case cases[] = {
        {"2 " + w78, "2 " + w78},                                          // 80: whole
        {"2 " + w78 + "x", "2 " + w78 + "..."},                            // 81: cut
        {"2 " + std::string(77, 'w') + "\xC3\xA9z", "2 " + std::string(77, 'w') + "..."},  // é across 80
        {"2 " + std::string(500, 'k'), "2 " + std::string(78, 'k') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.size());
        Script s;
        std::string err;
        EXPECT_FALSE(scriptparse(c.line + "\n", "run.script", s, err));
        EXPECT_EQ(err.rfind("run.script line 1: \"" + c.shown + "\": ", 0), 0u) << err;
        EXPECT_LT(err.size(), 300u) << err;
    }
}

// A script file of the test run's own.
std::string tempfile(const std::string& name, const std::string& text) { return tst::tempfile("script_" + name, text); }

TEST(ScriptRun, MalformedScriptStopsPcopen) {
    PcConfig cfg;
    cfg.headless = true;
    cfg.script = tempfile("bad", "1 key a\n5 press left 10\n");
    std::string err;
    Pc* pc = pcopen(cfg, err);
    EXPECT_EQ(pc, nullptr);
    EXPECT_NE(err.find("line 2: \"5 press left 10\""), std::string::npos) << err;
    cfg.script = ::testing::TempDir() + "script_none_such";
    EXPECT_EQ(pcopen(cfg, err), nullptr);
    EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
    EXPECT_NE(err.find(std::strerror(ENOENT)), std::string::npos) << err;
}

struct Run : ::testing::Test {
    tst::PcPtr pc;
    void open(const std::string& script, long frames = 0) {
        PcConfig cfg;
        cfg.frames = frames;
        if (!script.empty()) cfg.script = tempfile(::testing::UnitTest::GetInstance()->current_test_info()->name(), script);
        std::string err;
        pc = tst::hlopen(cfg, err);
        ASSERT_NE(pc, nullptr) << err;
    }
    void TearDown() override {
        if (pc != nullptr) pc->script.next = pc->script.steps.size();
        pc.reset();
    }
    bool keyready() {
        Regs r;
        r.ax = 0x0100;
        int86(*pc, 0x16, r);
        return !(r.flags & flagzf);
    }
};

// Snaps are taken at rest points only, events one a poll; a snap holds
// the lines behind it until a rest point takes it, and waits there while
// the key before it is still in the keyboard buffer.
TEST_F(Run, SnapsAtRestPointsEventsAtPolls) {
    const tst::Scratch dir("script");
    const std::string a = (dir / "a.png").string(), b = (dir / "b.png").string();
    open("1 snap " + a + "\n1 key x\n1 snap " + b + "\n1 key y\n");
    pcpoll(*pc);
    EXPECT_EQ(pc->script.next, 0u) << "a poll takes no snap, nor the event behind it";
    EXPECT_FALSE(keyready());
    pcrest(*pc, "a test");
    EXPECT_EQ(pc->script.next, 1u);
    EXPECT_TRUE(std::ifstream(a).good());
    EXPECT_FALSE(std::ifstream(b).good());
    pcpoll(*pc);
    uint16_t k = 0;
    ASSERT_TRUE(kbdpeek(*pc, k));
    EXPECT_EQ(lob(k), 'x');
    pcpoll(*pc);
    EXPECT_EQ(pc->script.next, 2u) << "one event a poll; the snap stops y";
    pcrest(*pc, "a test");
    EXPECT_FALSE(std::ifstream(b).good()) << "x is not read yet";
    Regs r;
    r.ax = 0x0000;
    int86(*pc, 0x16, r);
    EXPECT_EQ(lob(r.ax), 'x');
    pcrest(*pc, "a test");
    EXPECT_TRUE(std::ifstream(b).good());
    pcpoll(*pc);
    EXPECT_EQ(pc->script.next, 4u);
    ASSERT_TRUE(kbdpeek(*pc, k));
    EXPECT_EQ(lob(k), 'y');
}

// What a due snap waits for at a rest point, after the lines before it
// were taken: a key left in the buffer and a press that the program reads
// hold it, a press of a button the program never asks about does not,
// and a rest point that has polled stuckpolls times without news takes
// it all the same. A snap of a later frame waits for that frame.
TEST_F(Run, WhatHoldsADueSnap) {
    auto polls = [](long n) {
        return [n](Pc& m) {
            for (long i = 0; i < n; ++i) pcpoll(m);
        };
    };
    auto askright = [](Pc& m) {
        Regs r;
        r.ax = 5;
        r.bx = 1;
        int86(m, 0x33, r);
    };
    auto readkey = [](Pc& m) {
        Regs r;
        r.ax = 0x0000;
        int86(m, 0x16, r);
    };
    struct Case {
        const char* name;
        const char* event;  // the line before the snap, in frame 1, after a move
        long frame;         // the snap's
        std::function<void(Pc&)> then;  // after the poll that takes the event
        bool taken;
    };
    const Case cases[] = {
        {"a move", "move 5 5", 1, nullptr, true},
        {"a key in the buffer", "key x", 1, nullptr, false},
        {"the key read", "key x", 1, readkey, true},
        {"a right press, its presses read", "press right 9 9", 1, nullptr, false},
        {"a left press, never asked about", "press left 9 9", 1, nullptr, true},
        {"a held key, one poll short", "key x", 1, polls(stuckpolls - 1), false},
        {"a held key, stuckpolls polls", "key x", 1, polls(stuckpolls), true},
        {"a snap of frame 2", "move 5 5", 2, nullptr, false},
    };
    const tst::Scratch dir("script");
    const std::string png = (dir / "held.png").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(png.c_str());
        open(std::string("1 move 0 0\n1 ") + c.event + "\n" + std::to_string(c.frame) + " snap " + png + "\n");
        Regs r;
        r.ax = 0;
        int86(*pc, 0x33, r);  // the driver's reset
        askright(*pc);        // the program reads the right button's presses; its poll takes the move
        pcpoll(*pc);
        ASSERT_EQ(pc->script.next, 2u);
        if (c.then) c.then(*pc);
        pcrest(*pc, "a test");
        EXPECT_EQ(std::ifstream(png).good(), c.taken);
        EXPECT_EQ(pc->script.next, c.taken ? 3u : 2u);
        pc->script.next = pc->script.steps.size();
    }
}

TEST_F(Run, FrameLimitEndsTheRun) {
    open("", 3);
    for (int i = 0; i < 2; ++i) {
        pcframe(*pc);
        EXPECT_FALSE(pcquit(*pc)) << i;
    }
    pcframe(*pc);
    EXPECT_TRUE(pcquit(*pc));
}

TEST_F(Run, NoFrameLimitByDefault) {
    open("");
    for (int i = 0; i < 10000; ++i) pcframe(*pc);
    EXPECT_FALSE(pcquit(*pc));
}

// A key wait with nothing more to come for it: the guard gives up, the
// wait returns nothing, the machine quits with status 3 and the message
// says where the program waits and what the script would give next.
TEST_F(Run, WaitingForInputThatNeverComesEndsTheRun) {
    struct Case {
        const char* script;
        const char* says;
    };
    const Case cases[] = {
        {"1 key a\n", "tarvo: the error box waits for a key in frame 1; the script has no more lines\n"},
        {"1 key a\n3 key b\n", "tarvo: the error box waits for a key in frame 1; the script's next line is for frame 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        open(c.script);
        EXPECT_TRUE(keyready());
        Regs r;
        r.ax = 0x0000;
        int86(*pc, 0x16, r);
        EXPECT_EQ(lob(r.ax), 'a');
        EXPECT_EQ(pcstat(*pc), 0);
        pcrest(*pc, "the error box waits for a key");
        ::testing::internal::CaptureStderr();
        r.ax = 0x0000;
        int86(*pc, 0x16, r);
        const std::string note = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.ax, 0);
        EXPECT_TRUE(pcquit(*pc));
        EXPECT_EQ(pcstat(*pc), 3);
        EXPECT_EQ(note, c.says);
    }
}

TEST_F(Run, FramesKeepTheGuardAway) {
    open("");
    for (int round = 0; round < 2; ++round) {
        for (long n = 1; n < hangpolls; ++n) pcpoll(*pc);
        pcframe(*pc);
    }
    EXPECT_FALSE(pcquit(*pc));
}

using Env = tst::Envvar;

TEST(Config, FromTheEnvironment) {
    Env v("TARVO_VIDEO", "none"), s("TARVO_SCRIPT", "in.txt"), f("TARVO_FRAMES", "25"), m("TARVO_MOUSE", "0"),
        d("TARVO_FONTDIR", "fonts");
    PcConfig cfg;
    std::string err;
    ASSERT_TRUE(pccfg(cfg, err)) << err;
    EXPECT_TRUE(cfg.headless);
    EXPECT_EQ(cfg.script, "in.txt");
    EXPECT_EQ(cfg.frames, 25);
    EXPECT_FALSE(cfg.mouse);
    EXPECT_EQ(cfg.fontdir, "fonts");
}

TEST(Config, Defaults) {
    Env v("TARVO_VIDEO", nullptr), s("TARVO_SCRIPT", nullptr), f("TARVO_FRAMES", nullptr), m("TARVO_MOUSE", "1");
    PcConfig cfg;
    std::string err;
    ASSERT_TRUE(pccfg(cfg, err)) << err;
    EXPECT_FALSE(cfg.headless);
    EXPECT_EQ(cfg.script, "");
    EXPECT_EQ(cfg.frames, 0);
    EXPECT_TRUE(cfg.mouse);
}

// Blanks around a value are ignored alike for the frame count and the
// mouse; an empty value is the default.
TEST(Config, BlanksAroundValues) {
    struct Case {
        const char* frames;
        const char* mouse;
        long wantframes;
        bool wantmouse;
    };
    const Case cases[] = {{" 25 ", " 0 ", 25, false}, {"\t7", "1\t", 7, true}, {"  ", "", 0, true},
                          {"0", "0", 0, false},       {"12", "1", 12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.frames + "] [" + c.mouse + "]");
        Env f("TARVO_FRAMES", c.frames), m("TARVO_MOUSE", c.mouse);
        PcConfig cfg;
        std::string err;
        ASSERT_TRUE(pccfg(cfg, err)) << err;
        EXPECT_EQ(cfg.frames, c.wantframes);
        EXPECT_EQ(cfg.mouse, c.wantmouse);
    }
}

TEST(Config, BadMouseValueIsNamed) {
    for (const char* bad : {"2", "yes", "00", "0x", "true", "-1", "1 1"}) {
        SCOPED_TRACE(bad);
        Env m("TARVO_MOUSE", bad);
        PcConfig cfg;
        std::string err;
        EXPECT_FALSE(pccfg(cfg, err));
        EXPECT_NE(err.find("TARVO_MOUSE"), std::string::npos) << err;
        EXPECT_NE(err.find(std::string("\"") + bad + "\""), std::string::npos) << err;
        EXPECT_NE(err.find("0 or 1"), std::string::npos) << err;
    }
}

TEST(Config, BadFrameCountIsNamed) {
    for (const char* bad : {"ten", "10x", "-1", "99999999999999999999999", "+5", "1 0", "0x10"}) {
        SCOPED_TRACE(bad);
        Env f("TARVO_FRAMES", bad);
        PcConfig cfg;
        std::string err;
        EXPECT_FALSE(pccfg(cfg, err));
        EXPECT_NE(err.find("TARVO_FRAMES"), std::string::npos) << err;
        EXPECT_NE(err.find(bad), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace tarvo
