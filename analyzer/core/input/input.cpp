// The analyzer's side of the keyboard BIOS and the mouse driver.
#include "core/input/input.h"

#include "platform/pc.h"

namespace tarvo {

namespace {

constexpr uint8_t kbdint = 0x16;
constexpr uint8_t mouseint = 0x33;
constexpr uint8_t iret = 0xCF;

void mscall(Pc& pc, Regs& r) { int86(pc, mouseint, r); }

// The raw key of a BIOS key pair: the character code, or the scan code
// in the high byte for a key without one.
int16_t rawkey(uint16_t pair) {
    const uint8_t c = lob(pair);
    if (c != 0) return c;
    return static_cast<int16_t>(mkw(hib(pair), 0));
}

}  // namespace

int16_t kbpeek(Pc& pc) {
    Regs r;
    r.ax = 0x0100;
    int86(pc, kbdint, r);
    if (r.flags & flagzf) return 0;
    return rawkey(r.ax);
}

int16_t kbpoll(Pc& pc) {
    if (kbpeek(pc) == 0) return 0;
    Regs r;
    r.ax = 0x0000;
    int86(pc, kbdint, r);
    return rawkey(r.ax);
}

int16_t msinit(Pc& pc) {
    // Vector 33h: offset at 0000:00CC, segment at 0000:00CE.
    uint16_t off = peekw(pc, 0, 0x33 * 4);
    uint16_t seg = peekw(pc, 0, 0x33 * 4 + 2);
    if (seg == 0 || off == 0) return 0;
    if (peekb(pc, seg, off) == iret) return 0;
    Regs r;
    r.ax = 0;
    mscall(pc, r);
    return r.ax != 0 ? 1 : 0;
}

void msshow(Pc& pc, int16_t present) {
    if (present == 0) return;
    Regs r;
    r.ax = 1;
    mscall(pc, r);
}

void mshide(Pc& pc, int16_t present) {
    if (present == 0) return;
    Regs r;
    r.ax = 2;
    mscall(pc, r);
}

void mspress(Pc& pc, int16_t present, int16_t button,
             int16_t& state, int16_t& count, int16_t& x, int16_t& y) {
    if (present == 0) {
        state = 0;
        count = 0;
        x = y = -1;
        return;
    }
    Regs r;
    r.ax = 5;
    r.bx = static_cast<uint16_t>(button);
    mscall(pc, r);
    state = static_cast<int16_t>(r.ax);
    count = static_cast<int16_t>(r.bx);
    if (count == 0) {
        x = y = -1;
    } else {
        x = static_cast<int16_t>(r.cx);
        y = static_cast<int16_t>(r.dx);
    }
}

void msstat(Pc& pc, int16_t present, int16_t& buttons, int16_t& x, int16_t& y) {
    if (present == 0) {
        buttons = 0;
        x = y = -1;
        return;
    }
    Regs r;
    r.ax = 3;
    mscall(pc, r);
    buttons = static_cast<int16_t>(r.bx);
    x = static_cast<int16_t>(r.cx);
    y = static_cast<int16_t>(r.dx);
}

}  // namespace tarvo
