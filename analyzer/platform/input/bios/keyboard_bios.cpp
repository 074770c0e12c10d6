/*
 * Serves int 16h from a ring of key words in BIOS data memory. kbdput stores at the tail, kbdpeek
 * reads at the head and kbdtake also moves the head on; equal offsets mean empty. kbdinit must set
 * the offsets before any of them runs.
 */
#include "platform/input/bios/keyboard_bios.h"

#include "platform/machine/bus/bios_data.h"
#include "platform/input/bios/poll.h"
#include "platform/machine/bus/machine.h"

namespace tarvo {

namespace {

// From the last word, 3Ch, the step reaches 3Eh and wraps to 1Eh.
uint16_t advance(uint16_t off) {
    off = static_cast<uint16_t>(off + 2);
    return off >= bdakbend ? static_cast<uint16_t>(bdakbbuf) : off;
}

bool kbdtake(Pc& pc, uint16_t& key) {
    if (!kbdpeek(pc, key)) return false;
    pokew(pc, bdaseg, bdakbhead, advance(peekw(pc, bdaseg, bdakbhead)));
    return true;
}

}  // namespace

void kbdinit(Pc& pc) {
    pokew(pc, bdaseg, bdakbhead, bdakbbuf);
    pokew(pc, bdaseg, bdakbtail, bdakbbuf);
    pokew(pc, bdaseg, bdakbstart, bdakbbuf);
    pokew(pc, bdaseg, bdakbstop, bdakbend);
}

bool kbdput(Pc& pc, PcKey key) {
    const uint16_t tail = peekw(pc, bdaseg, bdakbtail);
    const uint16_t next = advance(tail);
    // One word stays unused, since a tail that caught up with the head would read as empty.
    if (next == peekw(pc, bdaseg, bdakbhead)) return false;
    pokew(pc, bdaseg, tail, mkw(key.scan, key.chr));
    pokew(pc, bdaseg, bdakbtail, next);
    return true;
}

bool kbdpeek(Pc& pc, uint16_t& key) {
    const uint16_t head = peekw(pc, bdaseg, bdakbhead);
    if (head == peekw(pc, bdaseg, bdakbtail)) return false;
    key = peekw(pc, bdaseg, head);
    return true;
}

void kbdbios(Pc& pc, Regs& r) {
    uint16_t key = 0;
    switch (hib(r.ax)) {
    case 0x00:
    case 0x10:
        // Waits for a key; gives AX = 0 when the machine is being shut
        // down (window closed, frame limit, no more scripted input).
        for (;;) {
            pcpoll(pc);
            if (kbdtake(pc, key)) break;
            // Tested after kbdtake, so keys still buffered are handed out before a shutdown gives
            // 0.
            if (pc.quit) break;
        }
        r.ax = key;
        break;
    case 0x01:
    case 0x11:
        pcpoll(pc);
        // The key stays in the buffer for a later 00h call; with none, AX is unchanged.
        if (kbdpeek(pc, key)) {
            r.ax = key;
            r.flags &= static_cast<uint16_t>(~flagzf);
        } else {
            r.flags |= flagzf;
        }
        break;
    case 0x02: r.ax = mkw(hib(r.ax), 0); break;
    default: break;
    }
}

}  // namespace tarvo
