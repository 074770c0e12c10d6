// The video BIOS, keyboard BIOS, mouse driver and DOS services as the
// program reaches them through int86, peek/poke and the ports.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/machine/bus/bios_data.h"
#include "platform/input/bios/keyboard_bios.h"
#include "platform/machine/bus/machine.h"
#include "platform/input/bios/mouse_driver.h"
#include "testing/headless.h"

namespace tarvo {
namespace {

// Opens a headless machine for one test and reaches its services the way a program would: call
// loads the general registers, raises the interrupt through int86 and hands back the registers as
// the service left them. Results are then checked in those registers, in memory through peek and
// poke, or directly in the machine's EGA state. The machine is a new one per test, or per case
// where a loop declares it inside, so modes, cursor and key buffer do not carry over. The mouse
// driver's own tests need no machine and pass a Mouse and Regs to msdriver.
struct Machine {
    tst::PcPtr pc;
    explicit Machine(const PcConfig& cfg = {}) {
        std::string err;
        pc = tst::hlopen(cfg, err);
        // googletest's ASSERT macros return from the function and cannot be used in a constructor,
        // so a failed open is recorded this way.
        if (pc == nullptr) ADD_FAILURE() << err;
    }
    // Registers without a parameter, ES among them, keep the defaults of Regs; a service that
    // takes a pointer in ES needs its Regs filled by hand.
    Regs call(uint8_t vec, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Regs r;
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        r.dx = dx;
        int86(*pc, vec, r);
        return r;
    }
    // Function 0Fh answers with the mode in AL and the number of columns in AH.
    uint8_t mode() { return lob(call(0x10, 0x0F00).ax); }
};

TEST(PowerOn, ColourTextModeAndDataArea) {
    Machine m;
    EXPECT_EQ(m.mode(), 0x03);
    EXPECT_EQ(hib(m.call(0x10, 0x0F00).ax), 80);
    EXPECT_EQ(peekw(*m.pc, 0x40, bdaequip) & eqvideo, 0x20);
    EXPECT_EQ(peekw(*m.pc, 0x40, bdacols), 80);
    EXPECT_EQ(peekw(*m.pc, 0xB800, 0), 0x0720) << "a blank in light grey";
    // Offset 3998 is 2 * (80 * 25 - 1), the last cell of the screen, so the clearing is checked at
    // both ends.
    EXPECT_EQ(peekw(*m.pc, 0xB800, 3998), 0x0720);
}

TEST(VideoBios, SetModeClearsAndRecordsTheMode) {
    Machine m;
    pokeb(*m.pc, 0xB800, 100, 0xAA);
    m.call(0x10, 0x0006);
    EXPECT_EQ(m.mode(), 0x06);
    EXPECT_EQ(peekb(*m.pc, 0x40, bdamode), 0x06);
    EXPECT_EQ(peekb(*m.pc, 0xB800, 100), 0);
    // 27999 is 80 * 350 - 1, the last byte of a 640 by 350 screen.
    pokeb(*m.pc, 0xA000, 27999, 0x55);
    m.call(0x10, 0x0010);
    EXPECT_EQ(m.mode(), 0x10);
    // The planes are looked at directly, since a read through memory answers for one selected
    // plane only.
    for (int p = 0; p < 4; ++p) EXPECT_EQ(m.pc->ega.plane[p][27999], 0) << p;
    // Bit 7 keeps the screen.
    m.call(0x10, 0x0003);
    pokeb(*m.pc, 0xB800, 0, 'x');
    m.call(0x10, 0x0083);
    EXPECT_EQ(peekb(*m.pc, 0xB800, 0), 'x');
    // A mode this machine has not got changes nothing.
    m.call(0x10, 0x0013);
    EXPECT_EQ(m.mode(), 0x03);
}

TEST(VideoBios, MonochromeEquipmentTakesOnlyModeSeven) {
    struct Case {
        uint16_t equip;
        uint8_t asked, got;
    };
    // With both video bits set (30h) every request ends in mode 7. The rule does not work the
    // other way: colour equipment (20h) still gets mode 7 when it asks for it.
    const Case cases[] = {
        {0x0030, 0x06, 0x07}, {0x0030, 0x10, 0x07}, {0x0030, 0x03, 0x07},
        {0x0010, 0x06, 0x06}, {0x0020, 0x10, 0x10}, {0x0020, 0x07, 0x07},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.equip << " " << int(c.asked));
        Machine m;
        // Poked after power-on: the mode set must consult the equipment word in the data area each
        // time, as programs change it to switch displays.
        pokew(*m.pc, 0x40, bdaequip, c.equip);
        m.call(0x10, c.asked);
        EXPECT_EQ(m.mode(), c.got);
    }
}

TEST(VideoBios, EgaInformationChangesBlOnlyWithAnEga) {
    for (bool ega : {true, false}) {
        SCOPED_TRACE(ega);
        PcConfig cfg;
        cfg.ega = ega;
        Machine m(cfg);
        Regs r = m.call(0x10, 0x1200, 0x0010);
        // Programs detect an EGA by calling with BL = 10h and seeing whether it comes back
        // changed, so without one BL must be left alone.
        EXPECT_EQ(lob(r.bx) != 0x10, ega);
        // Without an EGA, mode 10h cannot be set either.
        m.call(0x10, 0x0010);
        EXPECT_EQ(m.mode(), ega ? 0x10 : 0x03);
    }
}

TEST(VideoBios, FontAddressPointsAtTheRomPatterns) {
    Machine m;
    Regs r = m.call(0x10, 0x1130, 0x0200);
    EXPECT_EQ(r.cx, 14);
    EXPECT_EQ(lob(r.dx), 24);
    // 37 has no factor in common with 14, so the 97 samples fall on all fourteen lines of a glyph
    // without comparing every byte.
    for (int i = 0; i < 256 * 14; i += 37)
        ASSERT_EQ(peekb(*m.pc, r.es, static_cast<uint16_t>(r.bp + i)), m.pc->font14.bits[i]) << i;
    // The ROM cannot be written.
    const uint8_t before = peekb(*m.pc, r.es, r.bp);
    // The complement differs from the old byte in every bit, so any bit that got through would
    // show.
    pokeb(*m.pc, r.es, r.bp, static_cast<uint8_t>(~before));
    EXPECT_EQ(peekb(*m.pc, r.es, r.bp), before);
}

TEST(VideoBios, CursorSetAndReadInTheDataArea) {
    Machine m;
    m.call(0x10, 0x0200, 0, 0, mkw(12, 34));
    EXPECT_EQ(m.call(0x10, 0x0300).dx, mkw(12, 34));
    EXPECT_EQ(peekw(*m.pc, 0x40, bdacursor), mkw(12, 34));
    // The cursor is moved behind the BIOS's back. The next read must follow, so the data area is
    // the one place where the position is kept.
    pokew(*m.pc, 0x40, bdacursor, mkw(3, 4));
    EXPECT_EQ(m.call(0x10, 0x0300).dx, mkw(3, 4));
}

TEST(VideoBios, TeletypeInTextModeAdvancesWrapsAndScrolls) {
    Machine m;
    m.call(0x10, 0x0200, 0, 0, mkw(24, 78));
    m.call(0x10, 0x0E00 | 'a');
    m.call(0x10, 0x0E00 | 'b');
    // Column 80 wrapped to the next line, which scrolled the screen.
    EXPECT_EQ(m.call(0x10, 0x0300).dx, mkw(24, 0));
    // The scroll moved both letters up from row 24 to row 23, still in columns 78 and 79.
    EXPECT_EQ(peekb(*m.pc, 0xB800, 2 * (23 * 80 + 78)), 'a');
    EXPECT_EQ(peekb(*m.pc, 0xB800, 2 * (23 * 80 + 79)), 'b');
    EXPECT_EQ(peekw(*m.pc, 0xB800, 2 * (24 * 80 + 79)), 0x0720);
    m.call(0x10, 0x0E00 | 'x');
    // Backspace only moves the cursor. The 'x' has to survive it, because the line feed below
    // scrolls it to row 23, where it is looked for.
    m.call(0x10, 0x0E08);
    m.call(0x10, 0x0E0D);
    EXPECT_EQ(m.call(0x10, 0x0300).dx, mkw(24, 0));
    m.call(0x10, 0x0E0A);
    EXPECT_EQ(peekb(*m.pc, 0xB800, 2 * (23 * 80)), 'x');
}

TEST(VideoBios, TeletypeInModeTenOpaqueOrExclusiveOr) {
    Machine m;
    m.call(0x10, 0x0010);
    for (int p = 0; p < 4; ++p) m.pc->ega.plane[p][2 * 1120 + 5 + 80 * 6] = 0xF0;
    const uint8_t pat = m.pc->font14.bits[14 * 'M' + 6];
    m.call(0x10, 0x0200, 0, 0, mkw(2, 5));
    m.call(0x10, 0x0E00 | 'M', 0x0009);  // planes 0 and 3
    const uint8_t want[4] = {pat, 0, 0, pat};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(m.pc->ega.plane[p][2 * 1120 + 5 + 80 * 6], want[p]) << p;
    // The first 'M' moved the cursor on to column 6; the second must hit the same cell. Colour 82h
    // is exclusive-or in plane 1, which goes from 0 to the pattern while the others stay.
    m.call(0x10, 0x0200, 0, 0, mkw(2, 5));
    m.call(0x10, 0x0E00 | 'M', 0x0082);  // exclusive-or in plane 1
    const uint8_t again[4] = {pat, pat, 0, pat};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(m.pc->ega.plane[p][2 * 1120 + 5 + 80 * 6], again[p]) << p;
    EXPECT_EQ(m.call(0x10, 0x0300).dx, mkw(2, 6));
    // The BIOS has to leave the function and map mask at their plain values, or the program's next
    // direct write would be altered by them.
    EXPECT_EQ(m.pc->ega.gc[gcfunc], 0);
    EXPECT_EQ(m.pc->ega.seq[seqmapmask], 0x0F);
}

TEST(VideoBios, TeletypeInModeSixUsesTheEightLineFont) {
    Machine m;
    m.call(0x10, 0x0006);
    m.call(0x10, 0x0200, 0, 0, mkw(1, 3));
    m.call(0x10, 0x0E00 | 'g', 0x0001);
    for (int line = 0; line < 8; ++line) {
        const int y = 8 + line;
        EXPECT_EQ(peekb(*m.pc, 0xB800, static_cast<uint16_t>(8192 * (y & 1) + 80 * (y >> 1) + 3)),
                  m.pc->font8.bits[8 * 'g' + line])
            << line;
    }
}

// The two-colour mode has one foreground colour: the pattern shows
// whatever colour is asked for, and bit 7 alone chooses exclusive-or.
TEST(VideoBios, TeletypeInModeSixIgnoresTheColourBits) {
    for (uint16_t color : {0x0001, 0x0002, 0x000A, 0x000F}) {
        SCOPED_TRACE(color);
        Machine m;
        m.call(0x10, 0x0006);
        auto cell = [&](int line) {
            const int y = 8 + line;
            return peekb(*m.pc, 0xB800, static_cast<uint16_t>(8192 * (y & 1) + 80 * (y >> 1) + 3));
        };
        m.call(0x10, 0x0200, 0, 0, mkw(1, 3));
        m.call(0x10, 0x0E00 | 'g', color);
        for (int line = 0; line < 8; ++line) EXPECT_EQ(cell(line), m.pc->font8.bits[8 * 'g' + line]) << line;
        m.call(0x10, 0x0200, 0, 0, mkw(1, 3));
        m.call(0x10, 0x0E00 | 'g', static_cast<uint16_t>(color | 0x80));
        // Drawn over itself with exclusive-or, the pattern cancels to 0, whichever colour bits
        // came with bit 7.
        for (int line = 0; line < 8; ++line) EXPECT_EQ(cell(line), 0) << line;
    }
}

TEST(VideoBios, AllPaletteRegistersFromMemory) {
    Machine m;
    m.call(0x10, 0x0010);
    // Sixteen palette registers and the overscan make 17 bytes; the last, 40 + 16 = 56, belongs to
    // the overscan.
    for (int i = 0; i < 17; ++i) pokeb(*m.pc, pcbuf, static_cast<uint16_t>(0x100 + i), static_cast<uint8_t>(40 + i));
    Regs r;
    r.ax = 0x1002;
    r.es = pcbuf;
    r.dx = 0x100;
    int86(*m.pc, 0x10, r);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.pc->ega.at[i], 40 + i);
    EXPECT_EQ(m.pc->ega.at[atoverscan], 56);
    // A mode set puts the power-on colours back.
    m.call(0x10, 0x0010);
    EXPECT_EQ(m.pc->ega.at[6], 20);
    EXPECT_EQ(m.pc->ega.at[atoverscan], 0);
}

TEST(KeyboardBios, HoldsFifteenKeysAndDropsTheNext) {
    Machine m;
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(kbdput(*m.pc, {static_cast<uint8_t>(0x10 + i), static_cast<uint8_t>('a' + i)})) << i;
    EXPECT_FALSE(kbdput(*m.pc, {0x2C, 'z'}));
    for (int i = 0; i < 15; ++i) {
        // Function 01h only looks: zero flag clear means a key is waiting, and it stays in the
        // buffer. Function 00h then takes that same key out, which is why both must agree.
        Regs r = m.call(0x16, 0x0100);
        ASSERT_EQ(r.flags & flagzf, 0) << i;
        EXPECT_EQ(r.ax, mkw(static_cast<uint8_t>(0x10 + i), static_cast<uint8_t>('a' + i)));
        EXPECT_EQ(m.call(0x16, 0x0000).ax, r.ax) << i;
    }
    EXPECT_NE(m.call(0x16, 0x0100).flags & flagzf, 0);
    // The buffer wraps around its end.
    for (int round = 0; round < 40; ++round) {
        // One key in and one out keeps the buffer nearly empty while its positions move on; 40
        // rounds carry them past the end more than once.
        ASSERT_TRUE(kbdput(*m.pc, {0x1E, static_cast<uint8_t>(round)}));
        ASSERT_EQ(m.call(0x16, 0x0000).ax, mkw(0x1E, static_cast<uint8_t>(round)));
    }
}

TEST(MouseDriver, CountsPressesPerButtonAndKeepsTheLastPosition) {
    Mouse ms;
    Regs r;
    r.ax = msreset;
    msdriver(ms, r, 350);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 2);
    msmove(ms, 10, 20);
    msbutton(ms, 1, true);
    msbutton(ms, 1, false);
    msmove(ms, 30, 40);
    msbutton(ms, 1, true);
    msmove(ms, 50, 60);
    r = Regs{};
    r.ax = mspressf;
    r.bx = 1;
    msdriver(ms, r, 350);
    EXPECT_EQ(r.ax, msright) << "still held";
    EXPECT_EQ(r.bx, 2);
    // The position is that of the second press, not of the last move to 50, 60. The release
    // between the presses is not counted.
    EXPECT_EQ(r.cx, 30);
    EXPECT_EQ(r.dx, 40);
    r.ax = mspressf;
    r.bx = 0;
    msdriver(ms, r, 350);
    EXPECT_EQ(r.bx, 0);
    r.ax = msstatf;
    msdriver(ms, r, 350);
    EXPECT_EQ(r.bx, msright);
    EXPECT_EQ(r.cx, 50);
    EXPECT_EQ(r.dx, 60);
}

TEST(MouseDriver, RangeFollowsTheModeAtReset) {
    struct Case {
        int height;
        int x, y, wantx, wanty;
    };
    // The horizontal range is 0 to 639 in both modes, and the vertical one ends at the height less
    // one: 300 becomes 199 in a 200-line mode, while 349 is still allowed at 350 lines.
    const Case cases[] = {{350, 700, 349, 639, 349}, {200, -5, 300, 0, 199}, {200, 320, 100, 320, 100}};
    for (const Case& c : cases) {
        Mouse ms;
        Regs r;
        r.ax = msreset;
        msdriver(ms, r, c.height);
        msmove(ms, c.x, c.y);
        EXPECT_EQ(ms.x, c.wantx);
        EXPECT_EQ(ms.y, c.wanty);
    }
}

TEST(Dos, VersionAndCommandTail) {
    PcConfig cfg;
    cfg.cmdtail = " -dc -sr 20000";
    Machine m(cfg);
    Regs v = m.call(0x21, 0x3000);
    EXPECT_EQ(lob(v.ax), 3);
    EXPECT_EQ(v.flags & flagcf, 0);
    Regs p = m.call(0x21, 0x6200);
    // The tail lies in the program segment prefix: a length byte at 80h, the text from 81h, and a
    // carriage return that the length does not count.
    EXPECT_EQ(peekb(*m.pc, p.bx, 0x80), cfg.cmdtail.size());
    for (size_t i = 0; i < cfg.cmdtail.size(); ++i)
        EXPECT_EQ(peekb(*m.pc, p.bx, static_cast<uint16_t>(0x81 + i)), cfg.cmdtail[i]);
    EXPECT_EQ(peekb(*m.pc, p.bx, static_cast<uint16_t>(0x81 + cfg.cmdtail.size())), 0x0D);
    EXPECT_NE(m.call(0x21, 0x9900).flags & flagcf, 0);
}

TEST(Dos, LongTailIsCutAtDosLimit) {
    PcConfig cfg;
    cfg.cmdtail = std::string(200, 'x');
    Machine m(cfg);
    const uint16_t psp = m.call(0x21, 0x6200).bx;
    // 126 characters fill 81h to FEh, and the carriage return takes FFh, the last byte of the
    // 256-byte prefix.
    EXPECT_EQ(peekb(*m.pc, psp, 0x80), 126);
    EXPECT_EQ(peekb(*m.pc, psp, 0x80 + 127), 0x0D);
}

TEST(Interrupts, UninstalledMouseVectorDoesNothing) {
    PcConfig cfg;
    cfg.mouse = false;
    Machine m(cfg);
    // Vector 33h lies at 4 * 33h = CCh, offset first and segment at CEh. Both words stay zero
    // without a driver, which a program may test before it calls.
    EXPECT_EQ(peekw(*m.pc, 0, 0xCC), 0);
    EXPECT_EQ(peekw(*m.pc, 0, 0xCE), 0);
    Regs r = m.call(0x33, 0x0000, 0x1234);
    EXPECT_EQ(r.ax, 0);
    // BX returns untouched and the reset count stays 0, so the call never reached the driver,
    // although a Mouse exists in the machine.
    EXPECT_EQ(r.bx, 0x1234);
    EXPECT_EQ(m.pc->mouse.resets, 0);
}

TEST(Interrupts, InstalledMouseVectorPointsAtTheDriverNotAnIret) {
    Machine m;
    const uint16_t off = peekw(*m.pc, 0, 0xCC), seg = peekw(*m.pc, 0, 0xCE);
    ASSERT_NE(seg, 0);
    ASSERT_NE(off, 0);
    // CFh is the IRET opcode. Programs take a vector that points at one for a missing driver, so
    // the installed entry must begin with something else.
    EXPECT_NE(peekb(*m.pc, seg, off), 0xCF);
    EXPECT_EQ(m.call(0x33, 0x0000).ax, 0xFFFF);
}

}  // namespace
}  // namespace tarvo
