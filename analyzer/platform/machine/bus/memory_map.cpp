// The memory map, the port dispatch and the software interrupts, and the
// devices' records as the analyzer reads them.
#include "platform/machine/bus/machine.h"

namespace tarvo {

// The mask wraps an address past the top of the megabyte round to its start: FFFFh:0010h sums to
// 100000h and becomes 0.
uint32_t linear(uint16_t seg, uint16_t off) {
    return ((static_cast<uint32_t>(seg) << 4) + off) & (memsize - 1);
}

// Stores the offset before the segment, each low byte first, the order in which vecis reads them
// back: vector 21h fills 84h to 87h.
void setvec(Pc& pc, uint8_t v, uint16_t seg, uint16_t off) {
    pc.mem[4 * v] = lob(off);
    pc.mem[4 * v + 1] = hib(off);
    pc.mem[4 * v + 2] = lob(seg);
    pc.mem[4 * v + 3] = hib(seg);
}

namespace {

bool vecis(Pc& pc, uint8_t v, uint16_t seg, uint16_t off) {
    return peekw(pc, 0, static_cast<uint16_t>(4 * v)) == off &&
           peekw(pc, 0, static_cast<uint16_t>(4 * v + 2)) == seg;
}

}  // namespace

uint8_t peekb(Pc& pc, uint16_t seg, uint16_t off) {
    const uint32_t a = linear(seg, off);
    // Without an EGA nothing answers in this window, so a read gives FFh and pokeb drops the
    // write.
    if (a >= egawin && a < egawinend)
        return pc.cfg.ega ? egabus(pc.ega, static_cast<uint16_t>(a - egawin), EgaOp::read, 0) : 0xFF;
    if (a >= brdwin && a < brdwinend) return brdrd(pc.brd, static_cast<uint16_t>(a - brdwin));
    return pc.mem[a];
}

void pokeb(Pc& pc, uint16_t seg, uint16_t off, uint8_t value) {
    const uint32_t a = linear(seg, off);
    if (a >= egawin && a < egawinend) {
        if (pc.cfg.ega) egabus(pc.ega, static_cast<uint16_t>(a - egawin), EgaOp::write, value);
    } else if (a >= brdwin && a < brdwinend) {
        brdwr(pc.brd, static_cast<uint16_t>(a - brdwin), value);
    } else if (a < romstart) {
        // ROM contents have to be put into pc.mem directly, since a poke at C0000h or above never
        // gets here.
        pc.mem[a] = value;
    }
}

void rmwb(Pc& pc, uint16_t seg, const Rmws& b) {
    // Segment A000h holds nothing but the EGA's window.
    if (seg == egawin >> 4 && pc.cfg.ega) {
        egarmw(pc.ega, b);
        return;
    }
    // Entries are done in order, so a repeated offset works on the earlier result. Each byte
    // becomes (old & keep) ^ flip: old 3Ch, keep F0h, flip 0Fh gives 30h, then 3Fh.
    for (int i = 0; i < b.n; ++i) {
        const uint16_t off = b.off[i];
        pokeb(pc, seg, off, static_cast<uint8_t>((peekb(pc, seg, off) & b.keep[i]) ^ b.flip[i]));
    }
}

uint16_t peekw(Pc& pc, uint16_t seg, uint16_t off) {
    const uint8_t lo = peekb(pc, seg, off);
    // The offset wraps within the segment: the word at FFFFh has its high byte at offset 0.
    return mkw(peekb(pc, seg, static_cast<uint16_t>(off + 1)), lo);
}

void pokew(Pc& pc, uint16_t seg, uint16_t off, uint16_t value) {
    pokeb(pc, seg, off, lob(value));
    pokeb(pc, seg, static_cast<uint16_t>(off + 1), hib(value));
}

uint8_t inb(Pc& pc, uint16_t port) {
    if (pc.cfg.ega && egaport(port)) return egain(pc.ega, port);
    if (port >= brdport && port < brdport + 8) return brdin(pc.brd, port);
    return 0xFF;
}

void outb(Pc& pc, uint16_t port, uint8_t value) {
    if (pc.cfg.ega && egaport(port)) egaout(pc.ega, port, value);
    if (port >= brdport && port < brdport + 8) brdout(pc.brd, port, value);
}

void outw(Pc& pc, uint16_t port, uint16_t value) {
    // The low byte goes out first, so one word can serve an index and data port pair: 0F02h to
    // 3C4h selects register 2, then sends 0Fh to 3C5h.
    outb(pc, port, lob(value));
    outb(pc, static_cast<uint16_t>(port + 1), hib(value));
}

// Vectors 10h, 16h and 21h are answered whatever the interrupt table holds; 33h and the user
// drivers answer only while their table entry still points at them.
void int86(Pc& pc, uint8_t vector, Regs& r) {
    switch (vector) {
    case 0x10:
        if (pc.rom.video) pc.rom.video(pc, r);
        break;
    case 0x16:
        if (pc.rom.keyboard) pc.rom.keyboard(pc, r);
        break;
    case 0x21: dosint(pc, r); break;
    case 0x33:
        // Only the installed driver answers; a vector that points elsewhere
        // (nothing, an IRET) does nothing.
        if (vecis(pc, 0x33, mouseseg, mouseentry) && pc.rom.mouse) pc.rom.mouse(pc, r);
        break;
    default: drvint(pc, vector, r); break;
    }
}

int pcbus(Pc& pc, Busop* ops, int max) { return brdbus(pc.brd, ops, max); }

bool pcfeed(Pc& pc, char* msg, size_t size) { return brdwhy(pc.brd, msg, size); }

std::string prnwhy(const Pc& pc, size_t width) { return prnwhy(pc.prn, width); }

}  // namespace tarvo
