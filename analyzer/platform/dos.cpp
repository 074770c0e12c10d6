// DOS services of int 21h: version (30h) and the program segment prefix
// (62h), whose command tail at PSP:0080h is a length byte, the text and a
// carriage return.
#include "platform/machine.h"

namespace tarvo {

namespace {

constexpr uint16_t psptail = 0x80;
constexpr size_t tailmax = 126;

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

void dosint(Pc& /*pc*/, Regs& r) {
    switch (hib(r.ax)) {
    case 0x30:
        r.ax = mkw(30, 3);  // DOS 3.30: AL major, AH minor
        r.bx = 0;
        r.cx = 0;
        break;
    case 0x62: r.bx = pspseg; break;
    default:
        r.ax = 0x0001;  // invalid function
        r.flags |= flagcf;
        return;
    }
    r.flags &= static_cast<uint16_t>(~flagcf);
}

}  // namespace tarvo
