// DOS services of int 21h: version (30h), the program segment prefix
// (62h), whose command tail at PSP:0080h is a length byte, the text and a
// carriage return, and on the standard printer handle 4 the device
// information (44h, 00h get, 01h set) and writes (40h).
//
// A screen dump sets the printer's raw bit before its writes and clears
// it after them, and the printer takes that as the dump's bounds: the
// writes in between are gathered and go to the device as one write when
// the bit is cleared (a failure of that write fails the set call, with
// the write fault code). Writes outside raw mode go out at once.
#include "platform/machine/bus/machine.h"
#include "platform/devices/printer.h"

namespace tarvo {

namespace {

constexpr uint16_t psptail = 0x80;
constexpr size_t tailmax = 126;

constexpr uint16_t prnhandle = 4;
// Device information of the printer: a character device (bit 7), not at
// the end of its input (bit 6); bit 5 is raw mode.
constexpr uint16_t prninfo = 0x00C0;
constexpr uint16_t infraw = 0x0020;

// 0 for done, else the DOS error code.
uint16_t ioctl(Pc& pc, Regs& r) {
    if (r.bx != prnhandle) return doserrhandle;
    switch (lob(r.ax)) {
    case 0x00:
        if (const uint16_t e = prnask(pc.prn)) return e;
        r.dx = static_cast<uint16_t>(prninfo | (pc.prn.raw ? infraw : 0));
        r.ax = r.dx;
        return 0;
    case 0x01:
        if (hib(r.dx) != 0) return doserrdata;
        return prnraw(pc.prn, (r.dx & infraw) != 0);
    default: return doserrfunc;
    }
}

// CX bytes from DS:DX; AX the count written, which is all of them.
uint16_t write(Pc& pc, Regs& r) {
    if (r.bx != prnhandle) return doserrhandle;
    for (uint16_t i = 0; i < r.cx; ++i) pc.prnbuf[i] = peekb(pc, r.ds, static_cast<uint16_t>(r.dx + i));
    if (!prnput(pc.prn, pc.prnbuf, r.cx)) return doserrwrite;
    r.ax = r.cx;
    return 0;
}

}  // namespace

void dosinit(Pc& pc) {
    pokeb(pc, pspseg, 0x00, 0xCD);  // INT 20h, as every PSP starts
    pokeb(pc, pspseg, 0x01, 0x20);
    const std::string& t = pc.cfg.cmdtail;
    const size_t n = t.size() < tailmax ? t.size() : tailmax;
    pokeb(pc, pspseg, psptail, static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i)
        pokeb(pc, pspseg, static_cast<uint16_t>(psptail + 1 + i), static_cast<uint8_t>(t[i]));
    pokeb(pc, pspseg, static_cast<uint16_t>(psptail + 1 + n), 0x0D);
}

void dosint(Pc& pc, Regs& r) {
    uint16_t err = 0;
    switch (hib(r.ax)) {
    case 0x30:
        r.ax = mkw(30, 3);  // DOS 3.30: AL major, AH minor
        r.bx = 0;
        r.cx = 0;
        break;
    case 0x62: r.bx = pspseg; break;
    case 0x40: err = write(pc, r); break;
    case 0x44: err = ioctl(pc, r); break;
    default: err = doserrfunc; break;
    }
    if (err != 0) {
        r.ax = err;
        r.flags |= flagcf;
        return;
    }
    r.flags &= static_cast<uint16_t>(~flagcf);
}

}  // namespace tarvo
