// The mouse driver of int 33h: its functions on the mouse's state, and
// the interrupt as the machine's bus calls it.
#include "platform/input/bios/mouse_driver.h"

#include "platform/input/bios/poll.h"
#include "platform/machine/bus/machine.h"
#include "platform/video/bios/video_bios.h"

namespace tarvo {

void msdriver(Mouse& m, Regs& r, int height) {
    switch (r.ax) {
    case msreset:
        ++m.resets;
        m.width = 640;
        m.height = height;
        m.show = -1;
        for (int b = 0; b < 2; ++b) m.presses[b] = 0, m.pressx[b] = 0, m.pressy[b] = 0;
        msmove(m, m.width / 2, m.height / 2);
        r.ax = 0xFFFF;
        r.bx = 2;
        break;
    case msshowf:
        if (m.show < 0) ++m.show;
        break;
    case mshidef:
        --m.show;
        break;
    case msstatf:
        r.bx = m.buttons;
        r.cx = static_cast<uint16_t>(m.x);
        r.dx = static_cast<uint16_t>(m.y);
        break;
    case mspressf: {
        const uint16_t b = r.bx;
        r.ax = m.buttons;
        if (b > 1) {
            r.bx = r.cx = r.dx = 0;
            break;
        }
        r.bx = m.presses[b];
        r.cx = static_cast<uint16_t>(m.pressx[b]);
        r.dx = static_cast<uint16_t>(m.pressy[b]);
        m.presses[b] = 0;
        m.asked |= static_cast<uint8_t>(1u << b);
        break;
    }
    default: break;
    }
}

void mouseint(Pc& pc, Regs& r) {
    if (r.ax == msstatf || r.ax == mspressf) pcpoll(pc);
    const bool reset = r.ax == msreset;
    msdriver(pc.mouse, r, vbcurmode(pc) == vmega ? 350 : 200);
    // A window counts the pointer's rows in the picture it showed last.
    // After a change to a mode of other height it is shown the new one at
    // the reset, so that the first motion (the pointer where it stands as
    // the window opens) is taken in the rows of the mode that the reset
    // set up, not in the text screen's 350.
    const int rows = vbcurmode(pc) == vmcga ? 200 : 350;
    if (reset && pc.win && pc.img.height != rows) pcshow(pc);
}

}  // namespace tarvo
