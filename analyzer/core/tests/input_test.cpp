// Key words from scripted keys, mouse presses and their cells, the mouse
// presence test, and the cell rectangle test.
#include "core/input/input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "display/video.h"
#include "platform/machine/bus/machine.h"
#include "testing/headless.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

// A headless machine whose input script is `script`.
struct Machine : tst::Screen {
    // A named script goes to a temporary file that carries the running test's name, so different
    // tests write different files. An empty script leaves `cfg.script` at its default.
    explicit Machine(const std::string& script, bool mouse = true) {
        PcConfig cfg;
        cfg.mouse = mouse;
        if (!script.empty())
            cfg.script = tst::tempfile(
                "input_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".script",
                script);
        std::string err;
        // A constructor cannot use ASSERT_TRUE, which returns a value-less `return`, so a failed
        // open is recorded and construction carries on.
        if (!tst::scropen(*this, cfg, err)) ADD_FAILURE() << err;
    }
    ~Machine() {
        // Moves the cursor past the last step, so no scripted step is pending when the machine is
        // torn down. This body runs before the base's members are destroyed, so `pc` is still
        // usable; it is null if the open failed.
        if (pc != nullptr) pc->script.next = pc->script.steps.size();
    }
    void init(int16_t request) { tst::scrini(*this, request); }
};

TEST(Kbpoll, KeyWordsOfScriptedKeys) {
    struct Case {
        const char* key;
        int16_t word;
    };
    // Two encodings appear here. Function and cursor keys are the scan code times 256, so F10 is
    // 68 * 256 = 17408. Keys with a character are 8192 plus its code, so S is 8192 + 83 = 8275 and
    // s is 8192 + 115 = 8307.
    const Case cases[] = {
        {"S", 8275},      {"s", 8307},      {"F10", 17408},   {"F1", 15104},    {"PgUp", 18688},
        {"PgDn", 20736},  {"Up", 18432},    {"Down", 20480},  {"Left", 19200},  {"Right", 19712},
        {"Home", 18176},  {"End", 20224},   {"Ins", 20992},   {"Del", 21248},   {"Esc", 8192 + 27},
        {"Enter", 8192 + 13}, {"Backspace", 8192 + 8}, {"Tab", 8192 + 9}, {"Space", 8192 + 32},
        {"PrtSc", 8192 + 42}, {"?", 8192 + 63}, {"0", 8192 + 48},
    };
    std::string script;
    // Every step is due in frame 1, so the polls below need no `pcframe` between them and must
    // return the keys in script order, one per call.
    for (const Case& c : cases) script += std::string("1 key ") + c.key + "\n";
    Machine m(script);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(keywrd(kbpoll(*m.pc)), c.word);
    }
    // With the script used up a poll returns 0, and keeps doing so.
    EXPECT_EQ(kbpoll(*m.pc), 0);
    EXPECT_EQ(kbpoll(*m.pc), 0);
}

TEST(Kbpoll, KeysWaitForTheirFrame) {
    Machine m("3 key a\n");
    // Frames count from 1, so a key for frame 3 is due only after two `pcframe` calls.
    EXPECT_EQ(kbpoll(*m.pc), 0);
    pcframe(*m.pc);
    EXPECT_EQ(kbpoll(*m.pc), 0);
    pcframe(*m.pc);
    // The raw poll gives the bare character code; the 8192 seen in the test above comes from
    // `keywrd`.
    EXPECT_EQ(kbpoll(*m.pc), 'a');
}

TEST(Mouse, PressCellsOnEgaAndCga) {
    struct Case {
        int16_t request;
        int16_t col, row;
    };
    // Pixel 70, 170 falls in column 70 / 8 = 8 both times. The row depends on the cell height: 170
    // / 14 = 12 for request 2, 170 / 8 = 21 for request 1.
    const Case cases[] = {{2, 8, 12}, {1, 8, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Machine m("1 press right 70 170\n");
        m.init(c.request);
        const int16_t present = msinit(*m.pc);
        ASSERT_EQ(present, 1);
        // Starting from -5, a value no check expects, shows that the call really wrote each
        // output.
        int16_t state = -5, count = -5, x = -5, y = -5;
        mspress(*m.pc, present, 1, state, count, x, y);
        // A scripted `press` is counted but not held, so the button already reads as up.
        EXPECT_EQ(state, 0);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(x, 70);
        EXPECT_EQ(y, 170);
        EXPECT_EQ(x / m.cellw, c.col);
        EXPECT_EQ(y / m.cellh, c.row);
        // Read once: the next call has no press.
        mspress(*m.pc, present, 1, state, count, x, y);
        // Without a press the position is -1, -1, which cannot be confused with a real press at
        // pixel 0, 0.
        EXPECT_EQ(count, 0);
        EXPECT_EQ(x, -1);
        EXPECT_EQ(y, -1);
    }
}

TEST(Mouse, LeftPressIsNotSeenByButtonOne) {
    Machine m("1 press left 70 170\n");
    m.init(2);
    const int16_t present = msinit(*m.pc);
    int16_t state, count, x, y;
    mspress(*m.pc, present, 1, state, count, x, y);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    // Asking about button 1 must not use up the left button's press, which is still here for
    // button 0.
    mspress(*m.pc, present, 0, state, count, x, y);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(x, 70);
}

TEST(Mouse, HeldButtonAndPosition) {
    // Both steps are due in frame 1, yet each `msstat` call sees one more of them: first the
    // button going down, then the move.
    Machine m("1 down right 300 340\n1 move 10 20\n");
    m.init(2);
    const int16_t present = msinit(*m.pc);
    int16_t buttons, x, y;
    msstat(*m.pc, present, buttons, x, y);
    // The buttons come back as a bit mask, with the right button as bit 1, hence 2. Unlike
    // `press`, `down` keeps it set across calls.
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 340);
    msstat(*m.pc, present, buttons, x, y);
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

TEST(Mouse, NoDriver) {
    Machine m("1 press right 70 170\n", false);
    m.init(2);
    const int16_t present = msinit(*m.pc);
    EXPECT_EQ(present, 0);
    msshow(*m.pc, present);
    int16_t state = 9, count = 9, x = 9, y = 9;
    mspress(*m.pc, present, 1, state, count, x, y);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    msstat(*m.pc, present, state, x, y);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    // Even called as if present, the missing driver answers nothing.
    Regs r;
    // Function 3 of interrupt 0x33 returns the buttons in BX, so an unchanged BX shows that
    // nothing answered.
    r.ax = 3;
    r.bx = 0x1111;
    int86(*m.pc, 0x33, r);
    EXPECT_EQ(r.bx, 0x1111);
}

TEST(Mouse, VectorAtAnIretIsNoMouseAndTheDriverIsNotCalled) {
    Machine m("");
    m.init(2);
    // 0xCF is the IRET opcode. The vector of interrupt 0x33 lies at 4 * 0x33 = 0xCC, offset word
    // first and segment word at 0xCE, so it now points at that byte.
    pokeb(*m.pc, pcbuf, 0x40, 0xCF);
    pokew(*m.pc, 0, 0xCC, 0x40);
    pokew(*m.pc, 0, 0xCE, pcbuf);
    EXPECT_EQ(msinit(*m.pc), 0);
    EXPECT_EQ(m.pc->mouse.resets, 0);
    // A zero offset with a segment is no mouse either.
    pokew(*m.pc, 0, 0xCC, 0);
    EXPECT_EQ(msinit(*m.pc), 0);
}

TEST(Mouse, InstalledDriverIsResetAndShowsByItsCounter) {
    Machine m("");
    m.init(2);
    const int16_t present = msinit(*m.pc);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(m.pc->mouse.resets, 1);
    // The pointer is visible at 0 and hidden below it, so a reset leaves it hidden until the first
    // show.
    EXPECT_EQ(m.pc->mouse.show, -1);
    msshow(*m.pc, present);
    EXPECT_EQ(m.pc->mouse.show, 0);
    mshide(*m.pc, present);
    mshide(*m.pc, present);
    msshow(*m.pc, present);
    // From 0 the two hides lead to -2, and one show brings it back only to -1.
    EXPECT_EQ(m.pc->mouse.show, -1) << "two hides need two shows";
}

TEST(Inbox, InclusiveSignedRanges) {
    struct Case {
        int16_t col, row, c1, c2, r1, r2;
        bool in;
    };
    // Column bounds come before row bounds, and both ends belong to the box. The case with column
    // -1 and left bound -5 needs a signed comparison; the last two use a box one cell in size.
    const Case cases[] = {
        {0, 0, 0, 9, 0, 3, true},   {9, 3, 0, 9, 0, 3, true},    {10, 3, 0, 9, 0, 3, false},
        {5, 4, 0, 9, 0, 3, false},  {-1, 0, 0, 9, 0, 3, false},  {-1, 2, -5, 9, 0, 3, true},
        {4, 2, 4, 4, 2, 2, true},   {4, 2, 5, 4, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        EXPECT_EQ(inbox(c.col, c.row, c.c1, c.c2, c.r1, c.r2), c.in);
    }
}

}  // namespace
}  // namespace tarvo
