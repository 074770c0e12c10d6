#include "display/printer_dump.h"

#include <cstring>

#include "display/video.h"
#include "platform/pc.h"

namespace tarvo {

namespace {

// Graphics Controller registers of the colour-compare read.
enum : uint16_t {
    gcidx = 0x3CE,
    gcdat = 0x3CF,
};
enum : uint8_t {
    gccompare = 2,   // Colour Compare
    gcmode = 5,      // bit 3: read mode 1
    gcdontcare = 7,  // planes that take part in the compare
};

constexpr uint16_t prnhandle = 4;
constexpr uint16_t infraw = 0x0020;  // device information: raw mode
constexpr uint16_t cgaseg = 0xB800;
constexpr uint16_t egaseg = 0xA000;

constexpr uint8_t esc = 27;

// One printed line: ESC L n1 n2, up to 400 screen bytes doubled, CR LF.
struct Line {
    uint8_t col[400];           // byte j: screen row (rows - 1 - j), bit 7 the leftmost pixel
    uint8_t out[4 + 800 + 2];
};

void gcset(Pc& pc, uint8_t reg, uint8_t val) {
    outb(pc, gcidx, reg);
    outb(pc, gcdat, val);
}

bool dosok(const Regs& r) { return (r.flags & flagcf) == 0; }

// Hands n bytes at pcbuf:0 to handle 4; true when all were taken.
bool send(Pc& pc, const uint8_t* bytes, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) pokeb(pc, pcbuf, i, bytes[i]);
    Regs r;
    r.ax = 0x4000;
    r.bx = prnhandle;
    r.cx = n;
    r.ds = pcbuf;
    r.dx = 0;
    int86(pc, 0x21, r);
    return dosok(r) && r.ax == n;
}

bool getinf(Pc& pc, uint16_t& info) {
    Regs r;
    r.ax = 0x4400;
    r.bx = prnhandle;
    int86(pc, 0x21, r);
    info = r.dx;
    return dosok(r);
}

bool setinf(Pc& pc, uint16_t info) {
    Regs r;
    r.ax = 0x4401;
    r.bx = prnhandle;
    r.dx = static_cast<uint16_t>(info & 0x00FF);
    int86(pc, 0x21, r);
    return dosok(r);
}

// EGA: read mode 1 compares every plane with colour 0, so a read gives a
// 1 for each background pixel; inverted, the lit ones.
void egacol(Pc& pc, int c, uint8_t* col) {
    gcset(pc, gcmode, 0x08);
    gcset(pc, gccompare, 0x00);
    gcset(pc, gcdontcare, 0x0F);
    for (int r = 0; r < 350; ++r)
        col[349 - r] = static_cast<uint8_t>(~peekb(pc, egaseg, static_cast<uint16_t>(80 * r + c)));
    gcset(pc, gcmode, 0x00);
    gcset(pc, gcdontcare, 0x00);
}

// CGA: even rows in the first 8 KB bank, odd rows in the second; each
// row twice, so that the printout keeps the screen's proportions.
void cgacol(Pc& pc, int c, uint8_t* col) {
    for (int r = 0; r < 200; ++r) {
        const uint8_t b = peekb(pc, cgaseg, static_cast<uint16_t>(8192 * (r % 2) + 80 * (r / 2) + c));
        col[398 - 2 * r] = b;
        col[399 - 2 * r] = b;
    }
}

// The printed line of byte column c; its length in bytes.
uint16_t mkline(Pc& pc, int16_t adapter, int c, Line& l) {
    int len = adapter == 2 ? 350 : 400;
    if (adapter == 2)
        egacol(pc, c, l.col);
    else
        cgacol(pc, c, l.col);
    while (len > 0 && l.col[len - 1] == 0) --len;
    const int n = 2 * len;
    l.out[0] = esc;
    l.out[1] = 'L';
    l.out[2] = static_cast<uint8_t>(n & 0xFF);
    l.out[3] = static_cast<uint8_t>(n >> 8);
    for (int j = 0; j < len; ++j) {
        l.out[4 + 2 * j] = l.col[j];
        l.out[5 + 2 * j] = l.col[j];
    }
    l.out[4 + n] = 13;
    l.out[5 + n] = 10;
    return static_cast<uint16_t>(6 + n);
}

}  // namespace

bool scrdmp(Video& v, int16_t adapter) {
    if (adapter != 1 && adapter != 2) return true;
    Pc& pc = *v.pc;
    uint16_t info = 0;
    if (!getinf(pc, info) || !setinf(pc, info | infraw)) return false;

    static const uint8_t spacing[] = {esc, 'A', 8};  // 8/72 inch: strips touch
    static const uint8_t finish[] = {12, esc, '@'};  // form feed, reset
    Line l;
    bool ok = send(pc, spacing, sizeof spacing);
    for (int c = 0; ok && c < 80; ++c) ok = send(pc, l.out, mkline(pc, adapter, c, l));
    ok = ok && send(pc, finish, sizeof finish);
    // Raw mode off even after a refused write: a terminal gets its
    // settings back.
    const bool back = setinf(pc, info & ~infraw);
    return ok && back;
}

}  // namespace tarvo
