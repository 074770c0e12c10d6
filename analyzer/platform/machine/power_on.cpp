// The power-on state of memory and devices: the interrupt table with the
// ROM's services, the video ROM's fonts, the BIOS data area, DOS, and the
// text mode the machine starts in.
#include "platform/input/bios/keyboard_bios.h"
#include "platform/input/bios/mouse_driver.h"
#include "platform/machine/bus/bios_data.h"
#include "platform/machine/bus/machine.h"
#include "platform/machine/power_on.h"
#include "platform/video/bios/video_bios.h"

namespace tarvo {

void biosinit(Pc& pc) {
    pc.rom.video = vbios;
    pc.rom.keyboard = kbdbios;
    pc.rom.mouse = mouseint;
    pc.mem[linear(biosseg, biosiret)] = iret;
    for (int v = 0; v < 256; ++v) setvec(pc, static_cast<uint8_t>(v), biosseg, biosiret);
    // The services' entries: a far jump byte each, so that nothing takes
    // them for a bare IRET.
    for (uint8_t v : {0x10, 0x16, 0x21}) {
        const uint16_t off = static_cast<uint16_t>(biosentry + 4 * v);
        pc.mem[linear(biosseg, off)] = 0xEA;
        setvec(pc, v, biosseg, off);
    }
    if (pc.cfg.mouse) {
        pc.mem[linear(mouseseg, mouseentry)] = 0xEA;
        setvec(pc, 0x33, mouseseg, mouseentry);
    } else {
        setvec(pc, 0x33, 0, 0);
    }

    // Video ROM: signature, then the fonts the BIOS draws with.
    pc.mem[linear(romseg, 0)] = 0x55;
    pc.mem[linear(romseg, 1)] = 0xAA;
    for (int i = 0; i < 256 * 14; ++i) pc.mem[linear(romseg, static_cast<uint16_t>(romfont14 + i))] = pc.font14.bits[i];
    for (int i = 0; i < 256 * 8; ++i) pc.mem[linear(romseg, static_cast<uint16_t>(romfont8 + i))] = pc.font8.bits[i];

    // Floppy, coprocessor, one printer, and the display at power-on.
    pokew(pc, bdaseg, bdaequip, static_cast<uint16_t>(0x4003 | (pc.cfg.mono ? eqmono : 0x0020)));
    pokeb(pc, bdaseg, bdaegasw, 0x09);
    kbdinit(pc);
    dosinit(pc);

    Regs r;
    r.ax = pc.cfg.mono ? vmmono : vmtext;
    int86(pc, 0x10, r);
}

}  // namespace tarvo
