#include "platform/machine/bus/bios_data.h"
#include "platform/video/cga.h"
#include "platform/machine/bus/machine.h"
#include "platform/video/bios/video_bios.h"

namespace tarvo {

namespace {

constexpr int cols = 80, rows = 25;

uint16_t cursor(Pc& pc) { return peekw(pc, bdaseg, bdacursor); }
void setcursor(Pc& pc, int row, int col) {
    pokew(pc, bdaseg, bdacursor, mkw(static_cast<uint8_t>(row), static_cast<uint8_t>(col)));
}

// Mode 6: the 8 x 8 pattern is stored as it stands, or combined by
// exclusive-or when colour bit 7 is set. The two-colour mode has no
// colour to choose, so the other colour bits are ignored: text in any
// colour shows in the one foreground colour.
void cgachar(Pc& pc, int row, int col, uint8_t c, uint8_t color) {
    for (int line = 0; line < 8; ++line) {
        const uint16_t a = static_cast<uint16_t>(cgaline(row * 8 + line) + col);
        const uint8_t pat = peekb(pc, romseg, static_cast<uint16_t>(romfont8 + 8 * c + line));
        pokeb(pc, 0xB800, a, color & 0x80 ? static_cast<uint8_t>(peekb(pc, 0xB800, a) ^ pat) : pat);
    }
}

// Mode 10h: the 8 x 14 pattern through the Graphics Controller; colour
// bits 0-3 are the pixel value, bit 7 exclusive-or (else opaque on 0).
void egachar(Pc& pc, int row, int col, uint8_t c, uint8_t color) {
    if (color & 0x80) {
        gcout(pc, gcfunc, gcfnxor);
        seqout(pc, seqmapmask, color & 0x0F);
    } else {
        gcout(pc, gcsetreset, 0);
        gcout(pc, gcenable, static_cast<uint8_t>(~color & 0x0F));
        seqout(pc, seqmapmask, 0x0F);
    }
    gcout(pc, gcbitmask, 0xFF);
    for (int line = 0; line < 14; ++line) {
        const uint16_t a = static_cast<uint16_t>((row * 14 + line) * 80 + col);
        (void)peekb(pc, 0xA000, a);
        pokeb(pc, 0xA000, a, peekb(pc, romseg, static_cast<uint16_t>(romfont14 + 14 * c + line)));
    }
    gcout(pc, gcfunc, gcfnreplace);
    gcout(pc, gcenable, 0);
    seqout(pc, seqmapmask, 0x0F);
}

void drawchar(Pc& pc, int row, int col, uint8_t c, uint8_t color) {
    switch (vbcurmode(pc)) {
    case vmtext: pokeb(pc, 0xB800, static_cast<uint16_t>(2 * (row * cols + col)), c); break;
    case vmmono: pokeb(pc, 0xB000, static_cast<uint16_t>(2 * (row * cols + col)), c); break;
    case vmcga: cgachar(pc, row, col, c, color); break;
    case vmega: egachar(pc, row, col, c, color); break;
    default: break;
    }
}

// Moves the screen up one text row and blanks the last one.
void scroll(Pc& pc) {
    const uint8_t mode = vbcurmode(pc);
    if (mode == vmtext || mode == vmmono) {
        const uint16_t seg = mode == vmmono ? 0xB000 : 0xB800;
        for (int i = 0; i < 2 * cols * (rows - 1); ++i)
            pokeb(pc, seg, static_cast<uint16_t>(i), peekb(pc, seg, static_cast<uint16_t>(i + 2 * cols)));
        for (int i = 2 * cols * (rows - 1); i < 2 * cols * rows; i += 2)
            pokew(pc, seg, static_cast<uint16_t>(i), 0x0720);
    } else if (mode == vmcga) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 80; ++x) {
                const uint8_t v = y < 192 ? peekb(pc, 0xB800, static_cast<uint16_t>(cgaline(y + 8) + x)) : 0;
                pokeb(pc, 0xB800, static_cast<uint16_t>(cgaline(y) + x), v);
            }
    } else if (mode == vmega) {
        // Write mode 1 copies the four latches: one read and one write move
        // a byte of every plane.
        seqout(pc, seqmapmask, 0x0F);
        gcout(pc, gcfunc, gcfnreplace);
        gcout(pc, gcenable, 0);
        gcout(pc, gcbitmask, 0xFF);
        gcout(pc, gcmode, 0x01);
        for (int a = 0; a < 80 * 14 * (rows - 1); ++a) {
            (void)peekb(pc, 0xA000, static_cast<uint16_t>(a + 80 * 14));
            pokeb(pc, 0xA000, static_cast<uint16_t>(a), 0);
        }
        gcout(pc, gcmode, 0x00);
        for (int a = 80 * 14 * (rows - 1); a < 80 * 14 * rows; ++a) pokeb(pc, 0xA000, static_cast<uint16_t>(a), 0);
    }
}

}  // namespace

void vbtty(Pc& pc, uint8_t c, uint8_t color) {
    const uint16_t cur = cursor(pc);
    int row = hib(cur), col = lob(cur);
    switch (c) {
    case 0x07: break;
    case 0x08:
        if (col > 0) --col;
        break;
    case 0x0A: ++row; break;
    case 0x0D: col = 0; break;
    default:
        drawchar(pc, row, col, c, color);
        if (++col >= cols) {
            col = 0;
            ++row;
        }
        break;
    }
    if (row >= rows) {
        scroll(pc);
        row = rows - 1;
    }
    setcursor(pc, row, col);
}

void vbchar(Pc& pc, Regs& r) {
    switch (hib(r.ax)) {
    case 0x01: pokew(pc, bdaseg, bdacurtype, r.cx); break;
    case 0x02:
        // Only page 0 is kept; positions beyond the screen are kept as given.
        if (hib(r.bx) == 0) pokew(pc, bdaseg, bdacursor, r.dx);
        break;
    case 0x03:
        r.dx = hib(r.bx) == 0 ? cursor(pc) : 0;
        r.cx = peekw(pc, bdaseg, bdacurtype);
        break;
    case 0x0E: vbtty(pc, lob(r.ax), lob(r.bx)); break;
    case 0x11:
        if (lob(r.ax) != 0x30 || !pc.cfg.ega) break;
        if (hib(r.bx) == 0x02) {
            r.es = romseg;
            r.bp = romfont14;
            r.cx = 14;
        } else if (hib(r.bx) == 0x03) {
            r.es = romseg;
            r.bp = romfont8;
            r.cx = 8;
        } else {
            break;
        }
        r.dx = mkw(hib(r.dx), static_cast<uint8_t>(rows - 1));
        break;
    default: break;
    }
}

}  // namespace tarvo
