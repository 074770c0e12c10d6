// Adapter choice, the row table, plane selection, the palette and text in
// graphics mode, observed on the emulated machine.
#include "display/video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/bus/machine.h"
#include "testing/headless.h"

namespace tarvo {
namespace {

// A screen on an emulated machine of the chosen kind. The constructor only opens it; the graphics
// mode is not set until init(), so a test can look at the state before that or change it.
struct Machine : tst::Screen {
    explicit Machine(bool ega = true, bool mono = false) {
        PcConfig cfg;
        cfg.ega = ega;
        cfg.mono = mono;
        std::string err;
        if (!tst::scropen(*this, cfg, err)) ADD_FAILURE() << err;
    }
    void init(int16_t request) { tst::scrini(*this, request); }
    uint8_t mode() { return peekb(*pc, 0x40, 0x49); }
    // Pixel value at screen pixel (x, y) in the current graphics mode.
    int pixel(int x, int y) {
        // Reads the plane memory directly, which leaves the read map and latches alone. Each plane
        // gives one bit of the value, plane 0 the lowest; x = 10, y = 1 is bit 5 of byte 81.
        if (adapter == 2) {
            int val = 0;
            for (int p = 0; p < 4; ++p) val |= ((pc->ega.plane[p][y * 80 + x / 8] >> (7 - x % 8)) & 1) << p;
            return val;
        }
        // Odd rows lie 8192 bytes after the even ones: row 3 starts at 8192 + 80.
        return (pc->mem[0xB8000 + 8192 * (y & 1) + 80 * (y >> 1) + x / 8] >> (7 - x % 8)) & 1;
    }
    std::vector<uint8_t> planescopy() {
        std::vector<uint8_t> all;
        // 28000 bytes are the 350 visible lines of 80 bytes. Plane p starts at 28000 * p in the
        // copy, which the exclusive-or test uses to find its byte.
        for (int p = 0; p < 4; ++p) all.insert(all.end(), pc->ega.plane[p], pc->ega.plane[p] + 28000);
        return all;
    }
    // BIOS function 3 returns the row in the high byte and the column in the low byte, so results
    // compare with mkw(row, col).
    uint16_t cursor() {
        Regs r;
        r.ax = 0x0300;
        int86(*pc, 0x10, r);
        return r.dx;
    }
};

int cgaoffset(int row) { return 8192 * (row % 2) + 80 * (row / 2); }

TEST(RowTable, CgaIsTheInitialContent) {
    Machine m;
    struct Case {
        int y, row;
    };
    // Two heights share a row: 2 and 3 both give 199 - 1 = 198. Height 400 would give row -1 and
    // is held at row 0.
    const Case cases[] = {{0, 199}, {1, 199}, {2, 198}, {3, 198}, {200, 99}, {201, 99}, {397, 1},
                          {398, 0}, {399, 0}, {400, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(m.v.rowtab[c.y], cgaoffset(c.row));
    }
}

TEST(RowTable, EgaAfterModeTen) {
    Machine m;
    m.init(2);
    ASSERT_EQ(m.adapter, 2);
    struct Case {
        int y, row;
    };
    // Each height has its own row up to 349; those above it, up to 400, stay on row 0. Height 200
    // gives row 149, offset 11920.
    const Case cases[] = {{0, 349}, {1, 348}, {200, 149}, {348, 1}, {349, 0}, {350, 0}, {375, 0}, {400, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(m.v.rowtab[c.y], 80 * c.row);
    }
}

TEST(RowTable, CgaAgainAfterAnEgaSession) {
    Machine m;
    m.init(2);
    // Request 1 skips the EGA detection, so the table is right only because vidini rebuilds the
    // CGA rows before it looks for an EGA.
    m.init(1);
    EXPECT_EQ(m.adapter, 1);
    EXPECT_EQ(m.v.rowtab[0], cgaoffset(199));
    EXPECT_EQ(m.v.rowtab[399], 0);
}

TEST(Vidini, AdapterChoice) {
    struct Case {
        const char* what;
        bool ega;
        int16_t request;
        int16_t adapter, cellh;
        uint8_t mode;
        uint16_t fbseg;
    };
    // Only request 1 rules out EGA; other requests ask the BIOS. Asking for 2 without an EGA falls
    // back to CGA, and the caller's adapter variable must report that.
    const Case cases[] = {
        {"EGA detected", true, 2, 2, 14, 0x10, 0xA000},
        {"EGA, request 0 also detects", true, 0, 2, 14, 0x10, 0xA000},
        {"EGA, CGA forced", true, 1, 1, 8, 0x06, 0xB800},
        {"no EGA", false, 2, 1, 8, 0x06, 0xB800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m(c.ega);
        m.init(c.request);
        EXPECT_EQ(m.adapter, c.adapter);
        EXPECT_EQ(m.v.adapter, c.adapter);
        EXPECT_EQ(m.cellw, 8);
        EXPECT_EQ(m.cellh, c.cellh);
        EXPECT_EQ(m.mode(), c.mode);
        EXPECT_EQ(m.v.fbseg, c.fbseg);
    }
}

TEST(Vidini, MonochromeStartIsRestoredByVidend) {
    for (bool ega : {true, false}) {
        SCOPED_TRACE(ega);
        Machine m(ega, true);
        ASSERT_EQ(m.mode(), 0x07);
        const uint16_t equip = peekw(*m.pc, 0x40, 0x10);
        ASSERT_EQ(equip & 0x30, 0x30);
        // Gives the column count a known value before vidini saves it. It is checked again after
        // vidend, which writes it back before setting the old mode.
        pokew(*m.pc, 0x40, 0x4A, 80);
        m.init(2);
        EXPECT_EQ(m.mode(), ega ? 0x10 : 0x06);
        EXPECT_EQ(m.v.savmod, 0x07);
        vidend(m.v);
        EXPECT_EQ(m.mode(), 0x07);
        EXPECT_EQ(peekw(*m.pc, 0x40, 0x10), equip);
        EXPECT_EQ(peekw(*m.pc, 0x40, 0x4A), 80);
    }
}

TEST(Vidini, ColourStartIsRestoredByVidend) {
    Machine m;
    const uint16_t equip = peekw(*m.pc, 0x40, 0x10);
    m.init(2);
    // This word has bits 4 and 5 both set, the monochrome setting of the test above. vidend must
    // therefore write the saved word, not keep the current one, and does so before it sets the
    // mode.
    pokew(*m.pc, 0x40, 0x10, 0x1234);  // whatever happens in between
    vidend(m.v);
    EXPECT_EQ(m.mode(), 0x03);
    EXPECT_EQ(peekw(*m.pc, 0x40, 0x10), equip);
}

TEST(Planes, HighByteReadsLowByteWrites) {
    Machine m;
    m.init(2);
    // The two bytes are coded differently: the high byte is a plane number, the low byte a mask
    // with one bit per plane. Here 1 reads plane 1 and 2 writes plane 1.
    planes(m.v, 0x0102);
    pokeb(*m.pc, 0xA000, 10, 0xC3);
    EXPECT_EQ(m.pc->ega.plane[0][10], 0x00);
    EXPECT_EQ(m.pc->ega.plane[1][10], 0xC3);
    EXPECT_EQ(m.pc->ega.plane[2][10], 0x00);
    // Stored past the ports with a different value in each plane, so the byte read tells which
    // plane the read map selects.
    m.pc->ega.plane[1][11] = 0x5A;
    m.pc->ega.plane[2][11] = 0x77;
    EXPECT_EQ(peekb(*m.pc, 0xA000, 11), 0x5A);
    planes(m.v, 0x0204);
    EXPECT_EQ(peekb(*m.pc, 0xA000, 11), 0x77);
    planes(m.v, 0x000F);
    EXPECT_EQ(m.pc->ega.seq[seqmapmask], 0x0F);
    EXPECT_EQ(m.pc->ega.gc[gcreadmap], 0x00);
}

TEST(Planes, NothingOnCga) {
    Machine m;
    m.init(1);
    // On EGA this would leave mask 2 and read map 3; on CGA planes() returns before touching a
    // port.
    planes(m.v, 0x0302);
    EXPECT_EQ(m.pc->ega.seq[seqmapmask], 0x0F);
    EXPECT_EQ(m.pc->ega.gc[gcreadmap], 0x00);
}

TEST(Setpal, LoadsSixteenRegistersAndOverscan) {
    Machine m;
    m.init(2);
    uint8_t pal[17];
    // Values fall from 63 to 31 without a repeat, so a register loaded from the wrong entry is
    // noticed. The seventeenth, 31, is the overscan.
    for (int i = 0; i < 17; ++i) pal[i] = static_cast<uint8_t>(63 - 2 * i);
    setpal(m.v, pal);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.pc->ega.at[atpal + i], pal[i]) << i;
    EXPECT_EQ(m.pc->ega.at[atoverscan], pal[16]);
}

TEST(Setpal, NothingOnCga) {
    Machine m;
    m.init(1);
    const uint8_t pal[17] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    setpal(m.v, pal);
    EXPECT_EQ(m.pc->ega.at[1], 1);
}

// Every pixel of text cell (col, row) on EGA against the font: colour where
// the pattern has a bit, `off` elsewhere.
void expectcell(Machine& m, int col, int row, uint8_t c, int on, int off) {
    // The font holds 14 bytes per character, top line first, with the leftmost pixel in bit 7. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    for (int line = 0; line < 14; ++line)
        for (int bit = 0; bit < 8; ++bit) {
            const bool set = (m.pc->font14.bits[14 * c + line] >> (7 - bit)) & 1;
            ASSERT_EQ(m.pixel(8 * col + bit, 14 * row + line), set ? on : off)
                << "char " << int(c) << " line " << line << " bit " << bit;
        }
}

TEST(Gtext, OpaqueOnEgaCoversWhatWasThere) {
    Machine m;
    m.init(2);
    // A different nonzero filling in each plane: colour 6 has planes 1 and 2 only, so planes 0 and
    // 3 must be cleared in the cells for the text to read back as 6 on 0.
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 28000; ++i) m.pc->ega.plane[p][i] = static_cast<uint8_t>(0x5A + p);
    gtext(m.v, 3, 5, 6, "Hi!");
    expectcell(m, 3, 5, 'H', 6, 0);
    expectcell(m, 4, 5, 'i', 6, 0);
    expectcell(m, 5, 5, '!', 6, 0);
    // Neighbours untouched.
    EXPECT_EQ(m.pc->ega.plane[0][5 * 1120 + 2], 0x5A);
    // A text row is 14 * 80 = 1120 bytes. The three checks take the cell left of the text, the
    // cell right of it, and the last scan line of the row above.
    EXPECT_EQ(m.pc->ega.plane[3][5 * 1120 + 6], 0x5D);
    EXPECT_EQ(m.pc->ega.plane[1][4 * 1120 + 13 * 80 + 3], 0x5B);
    EXPECT_EQ(m.cursor(), mkw(5, 6));
    // The registers are back at rest.
    EXPECT_EQ(m.pc->ega.gc[gcfunc], 0);
    // Left set, the exclusive-or function or Enable Set/Reset would change what later writes to
    // the frame buffer do.
    EXPECT_EQ(m.pc->ega.gc[gcenable], 0);
    EXPECT_EQ(m.pc->ega.seq[seqmapmask], 0x0F);
}

TEST(Gtext, ExclusiveOrTwiceLeavesTheScreenUnchanged) {
    Machine m;
    m.init(2);
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 28000; ++i) m.pc->ega.plane[p][i] = static_cast<uint8_t>(i * (p + 3));
    const std::vector<uint8_t> before = m.planescopy();
    // Bit 7 asks for exclusive-or and the low bits 0x0D name planes 0, 2 and 3. The varied
    // background shows whether the pattern was combined with it or just stored.
    gtext(m.v, 10, 7, 0x8D, "Help");
    const std::vector<uint8_t> drawn = m.planescopy();
    // Planes 0, 2 and 3 change, plane 1 does not.
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const int a = 28000 * p + 7 * 1120 + 3 * 80 + 10;  // line 3 of 'H'
        EXPECT_EQ(drawn[a], static_cast<uint8_t>(before[a] ^ (p == 1 ? 0 : m.pc->font14.bits[14 * 'H' + 3])));
    }
    gtext(m.v, 10, 7, 0x8D, "Help");
    EXPECT_EQ(m.planescopy(), before);
    EXPECT_EQ(m.cursor(), mkw(7, 14));
}

TEST(Gtext, ContinuesAtTheCursorWhenBothAreMinusOne) {
    Machine m;
    m.init(2);
    gtext(m.v, 20, 3, 15, "ab");
    // The first call leaves the cursor at column 22, where this one must go on.
    gtext(m.v, -1, -1, 15, "cd");
    expectcell(m, 22, 3, 'c', 15, 0);
    expectcell(m, 23, 3, 'd', 15, 0);
    EXPECT_EQ(m.cursor(), mkw(3, 24));
    // Only both -1 mean the cursor: row -1 alone is row 255 (its low byte).
    gtext(m.v, 0, -1, 15, "");
    EXPECT_EQ(m.cursor(), mkw(255, 0));
}

TEST(Gtext, CgaUsesTheEightByEightFont) {
    Machine m;
    m.init(1);
    gtext(m.v, 4, 21, 1, "W");
    for (int line = 0; line < 8; ++line)
        EXPECT_EQ(m.pc->mem[0xB8000 + cgaoffset(21 * 8 + line) + 4], m.pc->font8.bits[8 * 'W' + line]) << line;
    EXPECT_EQ(m.cursor(), mkw(21, 5));
    // The teletype service takes the colour's bit 7 as exclusive-or as well, so the same glyph
    // cancels itself and the bytes return to 0.
    gtext(m.v, 4, 21, 0x81, "W");  // exclusive-or removes it
    for (int line = 0; line < 8; ++line) EXPECT_EQ(m.pc->mem[0xB8000 + cgaoffset(21 * 8 + line) + 4], 0) << line;
}

// gnum draws by teletype what gtext draws of the same digits.
TEST(Gnum, DecimalWithoutLeadingZeros) {
    struct Case {
        uint16_t value;
        const char* text;
    };
    // gnum fills five digits and skips leading zeros but never the last digit, so 0 still prints
    // "0". 1005 has inner zeros that must stay, and 65535 uses all five places.
    const Case cases[] = {{0, "0"}, {7, "7"}, {10, "10"}, {1005, "1005"}, {40000, "40000"}, {65535, "65535"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Two machines, so that whole planes can be compared: a stray pixel outside the number
        // fails the test too.
        Machine num, txt;
        num.init(2);
        txt.init(2);
        gnum(num.v, 30, 9, 12, c.value);
        gtext(txt.v, 30, 9, 12, c.text);
        EXPECT_EQ(num.planescopy(), txt.planescopy());
        EXPECT_EQ(num.cursor(), txt.cursor());
    }
}

TEST(Gnum, ExclusiveOrAtTheCursor) {
    Machine m;
    m.init(2);
    const std::vector<uint8_t> before = m.planescopy();
    // Empty text draws nothing but sets the cursor to column 5, row 5. The number drawn there is
    // then removed by one at the explicit position, which works only if both landed in the same
    // cells.
    gtext(m.v, 5, 5, 9, "");
    gnum(m.v, -1, -1, 0x89, 65535);
    EXPECT_NE(m.planescopy(), before);
    gnum(m.v, 5, 5, 0x89, 65535);
    EXPECT_EQ(m.planescopy(), before);
}

}  // namespace
}  // namespace tarvo
