// The memory map, the port dispatch and the software interrupts.
#include "platform/bda.h"
#include "platform/cga.h"
#include "platform/kbd.h"
#include "platform/machine.h"
#include "platform/vbios.h"

namespace tarvo {

namespace {

constexpr uint8_t iret = 0xCF;

// A real-mode address: segment times 16 plus offset, so 0040h:0010h gives 00410h. The mask wraps
// sums past the end of memory, which needs memsize to be a power of two.
uint32_t linear(uint16_t seg, uint16_t off) {
    return ((static_cast<uint32_t>(seg) << 4) + off) & (memsize - 1);
}

// Vector v takes the four bytes from 4 * v, offset before segment, low byte first: 33h lies at
// 0CCh to 0CFh.
void setvec(Pc& pc, uint8_t v, uint16_t seg, uint16_t off) {
    pc.mem[4 * v] = lob(off);
    pc.mem[4 * v + 1] = hib(off);
    pc.mem[4 * v + 2] = lob(seg);
    pc.mem[4 * v + 3] = hib(seg);
}

bool vecis(Pc& pc, uint8_t v, uint16_t seg, uint16_t off) {
    return peekw(pc, 0, static_cast<uint16_t>(4 * v)) == off &&
           peekw(pc, 0, static_cast<uint16_t>(4 * v + 2)) == seg;
}

}  // namespace

// The device windows are tested before the array, so pc.mem is not consulted for addresses inside
// them. With no EGA configured its window reads FFh.
uint8_t peekb(Pc& pc, uint16_t seg, uint16_t off) {
    const uint32_t a = linear(seg, off);
    if (a >= egawin && a < egawinend)
        return pc.cfg.ega ? egabus(pc.ega, static_cast<uint16_t>(a - egawin), EgaOp::read, 0) : 0xFF;
    if (a >= brdwin && a < brdwinend) return brdrd(pc.brd, static_cast<uint16_t>(a - brdwin));
    return pc.mem[a];
}

// Writes at romstart and above are dropped, as are those to the EGA window when no EGA is
// configured. Code that fills ROM therefore has to store into pc.mem directly.
void pokeb(Pc& pc, uint16_t seg, uint16_t off, uint8_t value) {
    const uint32_t a = linear(seg, off);
    if (a >= egawin && a < egawinend) {
        if (pc.cfg.ega) egabus(pc.ega, static_cast<uint16_t>(a - egawin), EgaOp::write, value);
    } else if (a >= brdwin && a < brdwinend) {
        brdwr(pc.brd, static_cast<uint16_t>(a - brdwin), value);
    } else if (a < romstart) {
        pc.mem[a] = value;
    }
}

// Each byte becomes (old & keep) ^ flip: ABh with keep F0h and flip 05h gives A5h.
void rmwb(Pc& pc, uint16_t seg, const Rmws& b) {
    // Segment A000h holds nothing but the EGA's window.
    if (seg == egawin >> 4 && pc.cfg.ega) {
        egarmw(pc.ega, b);
        return;
    }
    // The entries run in order, each read after the write before it, so in plain memory a repeated
    // offset builds on its earlier result.
    for (int i = 0; i < b.n; ++i) {
        const uint16_t off = b.off[i];
        pokeb(pc, seg, off, static_cast<uint8_t>((peekb(pc, seg, off) & b.keep[i]) ^ b.flip[i]));
    }
}

// The offset wraps inside the segment: a word at FFFFh takes its high byte from offset 0 of the
// same segment.
uint16_t peekw(Pc& pc, uint16_t seg, uint16_t off) {
    const uint8_t lo = peekb(pc, seg, off);
    return mkw(peekb(pc, seg, static_cast<uint16_t>(off + 1)), lo);
}

void pokew(Pc& pc, uint16_t seg, uint16_t off, uint16_t value) {
    pokeb(pc, seg, off, lob(value));
    pokeb(pc, seg, static_cast<uint16_t>(off + 1), hib(value));
}

uint8_t inb(Pc& pc, uint16_t port) {
    // The EGA has the first claim on a port; a port that neither device claims reads FFh.
    if (pc.cfg.ega && egaport(port)) return egain(pc.ega, port);
    if (port >= brdport && port < brdport + 8) return brdin(pc, port);
    return 0xFF;
}

// Unlike inb, the two tests are independent, so a port claimed by both devices would reach both.
void outb(Pc& pc, uint16_t port, uint8_t value) {
    if (pc.cfg.ega && egaport(port)) egaout(pc.ega, port, value);
    if (port >= brdport && port < brdport + 8) brdout(pc, port, value);
}

// The low byte goes out first, which index and data port pairs rely on: 0F02h to 3C4h selects
// register 2, then writes 0Fh to 3C5h.
void outw(Pc& pc, uint16_t port, uint16_t value) {
    outb(pc, port, lob(value));
    outb(pc, static_cast<uint16_t>(port + 1), hib(value));
}

// Dispatches on the number alone; only 33h consults the interrupt table. Results come back in r.
void int86(Pc& pc, uint8_t vector, Regs& r) {
    switch (vector) {
    case 0x10: vbios(pc, r); break;
    case 0x16: kbdbios(pc, r); break;
    case 0x21: dosint(pc, r); break;
    case 0x33:
        // Only the installed driver answers; a vector that points elsewhere
        // (nothing, an IRET) does nothing.
        if (vecis(pc, 0x33, mouseseg, mouseentry)) mouseint(pc, r);
        break;
    default: drvint(pc, vector, r); break;
    }
}

void biosinit(Pc& pc) {
    pc.mem[linear(biosseg, biosiret)] = iret;
    // Every vector gets the IRET first; the real entries below then replace theirs, so this loop
    // must stay ahead of them.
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
        // A zero vector fails the vecis test in int86, so int 33h leaves the registers as they
        // were.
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
