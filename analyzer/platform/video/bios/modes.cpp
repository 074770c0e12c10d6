/*
 * Serves int 10h by the function number in AH: vbios hands each call to the mode, text or palette
 * handler, and an unknown number leaves the registers as they are. A mode set records its state in
 * the BIOS data area, and later calls read it back from there, so that memory says which mode is
 * in force. With an EGA the adapter's registers are loaded next, and only then is the screen
 * cleared.
 */
#include "platform/video/bios/video_bios.h"

#include "platform/machine/bus/bios_data.h"
#include "platform/video/cga.h"
#include "platform/machine/bus/machine.h"

namespace tarvo {

// The index write has to come first: it selects the register that the data port then reaches.
void seqout(Pc& pc, uint8_t reg, uint8_t v) {
    outb(pc, egaseqidx, reg);
    outb(pc, egaseqdat, v);
}

void gcout(Pc& pc, uint8_t reg, uint8_t v) {
    outb(pc, egagcidx, reg);
    outb(pc, egagcdat, v);
}

namespace {

// Registers as a mode set leaves them: all planes writable, replace,
// no Set/Reset, read plane 0 in read mode 0, every bit written.
void egadefaults(Pc& pc, bool graphics) {
    seqout(pc, seqmapmask, graphics ? 0x0F : 0x03);
    gcout(pc, gcsetreset, 0);
    gcout(pc, gcenable, 0);
    gcout(pc, gccompare, 0);
    gcout(pc, gcfunc, 0);
    gcout(pc, gcreadmap, 0);
    gcout(pc, gcmode, graphics ? 0x00 : 0x10);
    gcout(pc, gcmisc, graphics ? 0x05 : 0x0E);
    gcout(pc, gcdontcare, 0x0F);
    gcout(pc, gcbitmask, 0xFF);
}

void clearscreen(Pc& pc, uint8_t mode) {
    switch (mode) {
    case vmtext:
    case vmmono: {
        const uint16_t seg = mode == vmmono ? 0xB000 : 0xB800;
        const int bytes = mode == vmmono ? 4096 : 16384;
        // Stored low byte first, 0720h puts a space (20h) at the even address and attribute 07h,
        // grey on black, at the odd one.
        for (int i = 0; i < bytes; i += 2) pokew(pc, seg, static_cast<uint16_t>(i), 0x0720);
        break;
    }
    case vmcga:
        for (int i = 0; i < cgasize; ++i) pokeb(pc, 0xB800, static_cast<uint16_t>(i), 0);
        break;
    case vmega:
        // Map Mask 0Fh and replace: one write clears all four planes.
        for (uint32_t i = 0; i < egaplanesz; ++i) pokeb(pc, 0xA000, static_cast<uint16_t>(i), 0);
        break;
    default: break;
    }
}

void setmode(Pc& pc, uint8_t al) {
    // Bit 7 of AL keeps the screen's contents: 83h sets mode 3 without clearing, though the
    // cursors still go to 0.
    const bool keep = al & 0x80;
    uint8_t mode = al & 0x7F;
    if (mode == 0x02) mode = vmtext;
    if (mode != vmtext && mode != vmcga && mode != vmmono && mode != vmega) return;
    if (mode == vmega && !pc.cfg.ega) return;
    // A monochrome display (equipment bits 4-5 = 11) takes only mode 7.
    if ((peekw(pc, bdaseg, bdaequip) & eqvideo) == eqmono) mode = vmmono;

    const bool text = mode == vmtext || mode == vmmono;
    pokeb(pc, bdaseg, bdamode, mode);
    pokew(pc, bdaseg, bdacols, 80);
    pokew(pc, bdaseg, bdapagesz, mode == vmega ? 0x8000 : text ? 0x1000 : 0x4000);
    pokew(pc, bdaseg, bdapagest, 0);
    for (int p = 0; p < 8; ++p) pokew(pc, bdaseg, static_cast<uint16_t>(bdacursor + 2 * p), 0);
    pokew(pc, bdaseg, bdacurtype, 0x0B0C);
    pokeb(pc, bdaseg, bdapage, 0);
    pokew(pc, bdaseg, bdacrtc, mode == vmmono ? 0x3B4 : 0x3D4);
    pokeb(pc, bdaseg, bdarows, 24);
    pokew(pc, bdaseg, bdacharh, mode == vmcga ? 8 : 14);

    // This must come before the clear: a Map Mask of 01h left by a program would otherwise let the
    // mode 10h clear reach plane 0 only.
    if (pc.cfg.ega) {
        egadefaults(pc, !text);
        vbdefpal(pc);
    }
    if (!keep) clearscreen(pc, mode);
}

}  // namespace

uint8_t vbcurmode(Pc& pc) { return peekb(pc, bdaseg, bdamode); }

void vbmode(Pc& pc, Regs& r) {
    switch (hib(r.ax)) {
    case 0x00:
        setmode(pc, lob(r.ax));
        break;
    case 0x0F:
        // AH takes the columns and AL the mode: after a set of mode 3, AX is 5003h.
        r.ax = mkw(lob(peekw(pc, bdaseg, bdacols)), vbcurmode(pc));
        r.bx = mkw(peekb(pc, bdaseg, bdapage), lob(r.bx));
        break;
    case 0x12:
        // Alternate select 10h, EGA information: without an EGA nothing
        // answers and BL stays 10h.
        if (lob(r.bx) == 0x10 && pc.cfg.ega) {
            const bool mono = peekw(pc, bdaseg, bdacrtc) == 0x3B4;
            r.bx = mkw(mono ? 1 : 0, 0x03);  // BH colour / mono, BL 256 KB
            r.cx = mkw(0, peekb(pc, bdaseg, bdaegasw) & 0x0F);
        }
        break;
    default: break;
    }
}

void vbios(Pc& pc, Regs& r) {
    switch (hib(r.ax)) {
    case 0x00:
    case 0x0F:
    case 0x12: vbmode(pc, r); break;
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x0E:
    case 0x11: vbchar(pc, r); break;
    case 0x10: vbpal(pc, r); break;
    default: break;
    }
}

}  // namespace tarvo
