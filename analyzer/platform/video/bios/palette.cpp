#include "platform/machine/bus/machine.h"
#include "platform/video/bios/video_bios.h"

namespace tarvo {

namespace {

// rgbRGB of palette registers 0..15 after a mode set.
constexpr uint8_t defpal[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

void atout(Pc& pc, uint8_t reg, uint8_t v) {
    (void)inb(pc, egastatport);  // the next 3C0h write is an index
    outb(pc, egaatport, reg);
    outb(pc, egaatport, v);
}

}  // namespace

void vbdefpal(Pc& pc) {
    for (uint8_t i = 0; i < 16; ++i) atout(pc, static_cast<uint8_t>(atpal + i), defpal[i]);
    atout(pc, atoverscan, 0);
}

void vbpal(Pc& pc, Regs& r) {
    if (!pc.cfg.ega) return;
    switch (lob(r.ax)) {
    case 0x00:
        if (lob(r.bx) < 16) atout(pc, lob(r.bx), hib(r.bx));
        break;
    case 0x01: atout(pc, atoverscan, hib(r.bx)); break;
    case 0x02:
        // ES:DX: palette registers 0..15, then the overscan register.
        for (uint8_t i = 0; i < 16; ++i)
            atout(pc, static_cast<uint8_t>(atpal + i), peekb(pc, r.es, static_cast<uint16_t>(r.dx + i)));
        atout(pc, atoverscan, peekb(pc, r.es, static_cast<uint16_t>(r.dx + 16)));
        break;
    default: break;
    }
}

}  // namespace tarvo
