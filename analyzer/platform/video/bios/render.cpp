// The screen as the video adapter in use shows it.
#include "platform/machine/bus/bios_data.h"
#include "platform/machine/bus/machine.h"
#include "platform/video/bios/video_bios.h"
#include "platform/video/cga.h"

namespace tarvo {

void pcrender(Pc& pc, ScreenImage& img) {
    img.cursor = false;
    const uint8_t mode = vbcurmode(pc);
    const uint16_t shape = peekw(pc, bdaseg, bdacurtype);
    const uint16_t at = peekw(pc, bdaseg, bdacursor);
    TextCursor cur;
    cur.shown = !(hib(shape) & 0x20);  // bit 5 of the start line hides it
    cur.row = hib(at);
    cur.col = lob(at);
    switch (mode) {
    case vmega: egarender(pc.ega, img); break;
    case vmcga: cgarender(pc.mem + cgabase, img); break;
    case vmmono: txtrender(pc.mem + monobase, true, pc.font14, cur, img); break;
    default: txtrender(pc.mem + cgabase, false, pc.font14, cur, img); break;
    }
}

int pcvalues(const Pc& pc) { return pc.mem[0x400 + bdamode] == vmcga ? 2 : 16; }

}  // namespace tarvo
