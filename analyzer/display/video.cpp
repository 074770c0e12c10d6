// Adapter choice and mode set-up, the row table, plane selection, the
// palette, and text and numbers in graphics mode. Everything goes through
// the machine's BIOS services, ports and frame buffer.
#include "display/video.h"

#include "platform/pc.h"

namespace tarvo {

namespace {

// EGA ports and the registers this module programs.
enum : uint16_t {
    seqidx = 0x3C4,  // Sequencer index
    seqdat = 0x3C5,  // Sequencer data
    gcidx = 0x3CE,   // Graphics Controller index
    gcdat = 0x3CF,   // Graphics Controller data
};
enum : uint8_t {
    seqmapmask = 2,  // Sequencer: planes that writes change
    gcenable = 1,    // Graphics Controller: Enable Set/Reset
    gcfunc = 3,      // Graphics Controller: Function Select (18h exclusive-or)
    gcreadmap = 4,   // Graphics Controller: plane that reads return
};

constexpr uint16_t bdaseg = 0x40;
constexpr uint16_t bdaequip = 0x10;  // equipment word
constexpr uint16_t bdacols = 0x4A;   // screen columns

constexpr uint16_t cgaseg = 0xB800;
constexpr uint16_t egaseg = 0xA000;
constexpr int egarowb = 80;          // bytes of one scan line
constexpr int egacellb = 14 * 80;    // bytes of one text row of 14 scan lines

void seqset(Pc& pc, uint8_t reg, uint8_t val) {
    outb(pc, seqidx, reg);
    outb(pc, seqdat, val);
}

void gcset(Pc& pc, uint8_t reg, uint8_t val) {
    outb(pc, gcidx, reg);
    outb(pc, gcdat, val);
}

void setmod(Pc& pc, uint8_t mode) {
    Regs r;
    r.ax = mode;
    int86(pc, 0x10, r);
}

uint8_t getmod(Pc& pc) {
    Regs r;
    r.ax = 0x0F00;
    int86(pc, 0x10, r);
    return lob(r.ax);
}

void setcur(Pc& pc, int16_t col, int16_t row) {
    Regs r;
    r.ax = 0x0200;
    r.bx = 0;
    r.dx = mkw(lob(static_cast<uint16_t>(row)), lob(static_cast<uint16_t>(col)));
    int86(pc, 0x10, r);
}

void teletype(Pc& pc, char c, uint16_t color) {
    Regs r;
    r.ax = mkw(0x0E, static_cast<uint8_t>(c));
    r.bx = color;
    int86(pc, 0x10, r);
}

bool atcursor(int16_t col, int16_t row) { return col == -1 && row == -1; }

// CGA: height y on row 199 - y/2; even rows in the first 8 KB bank, odd
// rows in the second.
void cgarows(Video& v) {
    for (int y = 0; y <= 400; ++y) {
        int r = 199 - y / 2;
        if (r < 0) r = 0;
        v.rowtab[y] = static_cast<uint16_t>(8192 * (r % 2) + 80 * (r / 2));
    }
}

// EGA: height y on row 349 - y; heights 350..400 on row 0.
void egarows(Video& v) {
    for (int y = 0; y <= 400; ++y) {
        int r = y <= 349 ? 349 - y : 0;
        v.rowtab[y] = static_cast<uint16_t>(egarowb * r);
    }
}

}  // namespace

const uint8_t uicolr[16] = {0, 3, 5, 6, 7, 13, 13, 13, 13, 9, 10, 11, 12, 13, 14, 15};

void vidnew(Video& v, Pc& pc) {
    v = Video{};
    v.pc = &pc;
    cgarows(v);
}

void vidini(Video& v, int16_t& adapter, int16_t& cellw, int16_t& cellh) {
    Pc& pc = *v.pc;
    v.savmod = getmod(pc);
    v.saveqp = peekw(pc, bdaseg, bdaequip);
    v.savcol = peekw(pc, bdaseg, bdacols);

    setmod(pc, 0x06);
    if (getmod(pc) != 0x06) {
        // A monochrome display is active: mark it as colour (bit 4 only)
        // so that the BIOS accepts the colour mode.
        pokew(pc, bdaseg, bdaequip, peekw(pc, bdaseg, bdaequip) & 0x0010);
        setmod(pc, 0x06);
    }
    v.fbseg = cgaseg;
    v.adapter = 1;
    // A restart after an EGA session forced to CGA needs the CGA rows back.
    cgarows(v);

    bool ega = false;
    if (adapter != 1) {
        Regs r;
        r.ax = 0x1200;
        r.bx = 0x0010;
        int86(pc, 0x10, r);
        ega = lob(r.bx) != 0x10;
    }
    if (ega) {
        setmod(pc, 0x10);
        v.fbseg = egaseg;
        v.adapter = 2;
        egarows(v);
    }
    adapter = v.adapter;
    cellw = 8;
    cellh = v.adapter == 2 ? 14 : 8;
}

void vidend(Video& v) {
    Pc& pc = *v.pc;
    pokew(pc, bdaseg, bdaequip, v.saveqp);
    pokew(pc, bdaseg, bdacols, v.savcol);
    setmod(pc, v.savmod);
}

void planes(Video& v, uint16_t sel) {
    if (v.adapter != 2) return;
    gcset(*v.pc, gcreadmap, hib(sel));
    seqset(*v.pc, seqmapmask, lob(sel));
}

void setpal(Video& v, const uint8_t pal[17]) {
    if (v.adapter != 2) return;
    Pc& pc = *v.pc;
    for (int i = 0; i < 17; ++i) pokeb(pc, pcbuf, static_cast<uint16_t>(i), pal[i]);
    Regs r;
    r.ax = 0x1002;
    r.es = pcbuf;
    r.dx = 0;
    int86(pc, 0x10, r);
}

void gtext(Video& v, int16_t col, int16_t row, uint16_t color, const char* text) {
    Pc& pc = *v.pc;
    if (v.adapter != 2) {
        if (!atcursor(col, row)) setcur(pc, col, row);
        for (const char* p = text; *p != '\0'; ++p) teletype(pc, *p, color);
        return;
    }

    uint8_t c0 = lob(static_cast<uint16_t>(col));
    uint8_t r0 = lob(static_cast<uint16_t>(row));
    if (atcursor(col, row)) {
        Regs r;
        r.ax = 0x0300;
        r.bx = 0;
        int86(pc, 0x10, r);
        r0 = hib(r.dx);
        c0 = lob(r.dx);
    }
    Regs f;
    f.ax = 0x1130;
    f.bx = 0x0200;
    int86(pc, 0x10, f);

    if (color & 0x80) {
        gcset(pc, gcfunc, 0x18);
        seqset(pc, seqmapmask, static_cast<uint8_t>(color & 0x7F));
        gcset(pc, gcreadmap, 0);
    } else {
        // Set/Reset stays 0: planes outside the colour are cleared in the
        // cell, planes in it take the pattern (opaque text on black).
        gcset(pc, gcenable, static_cast<uint8_t>(~color & 0x0F));
        seqset(pc, seqmapmask, 0x0F);
    }

    uint16_t cell = static_cast<uint16_t>(r0 * egacellb + c0);
    int count = 0;
    for (const char* p = text; *p != '\0'; ++p, ++count, ++cell) {
        uint16_t glyph = static_cast<uint16_t>(f.bp + 14 * static_cast<uint8_t>(*p));
        uint16_t a = cell;
        for (int line = 0; line < 14; ++line, a = static_cast<uint16_t>(a + egarowb)) {
            (void)peekb(pc, v.fbseg, a);  // loads the latches
            pokeb(pc, v.fbseg, a, peekb(pc, f.es, static_cast<uint16_t>(glyph + line)));
        }
    }

    gcset(pc, gcfunc, 0);
    gcset(pc, gcenable, 0);
    seqset(pc, seqmapmask, 0x0F);
    setcur(pc, c0 + count, r0);
}

void gnum(Video& v, int16_t col, int16_t row, uint16_t color, uint16_t value) {
    Pc& pc = *v.pc;
    if (!atcursor(col, row)) setcur(pc, col, row);
    char digits[5];
    for (int i = 4; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value = static_cast<uint16_t>(value / 10);
    }
    int first = 0;
    while (first < 4 && digits[first] == '0') ++first;
    for (int i = first; i < 5; ++i) teletype(pc, digits[i], color);
}

}  // namespace tarvo
