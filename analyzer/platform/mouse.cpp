/*
 * Keeps one pointer's position, buttons and press counts in a Mouse that two sides share. Input
 * arrives through msmove and msbutton, and msdriver answers the program's calls from what they
 * stored. A reset sets the coordinate range that later motion is clamped to.
 */
#include "platform/mouse.h"

#include <algorithm>

#include "platform/pc.h"

namespace tarvo {

void msmove(Mouse& m, int x, int y) {
    m.x = std::clamp(x, 0, m.width - 1);
    m.y = std::clamp(y, 0, m.height - 1);
}

void msbutton(Mouse& m, int button, bool down) {
    if (button < 0 || button > 1) return;
    const uint8_t bit = static_cast<uint8_t>(1 << button);
    if (down) {
        // Only a change from up to down counts; the count stops at FFFFh instead of wrapping.
        if (!(m.buttons & bit) && m.presses[button] < 0xFFFF) ++m.presses[button];
        m.pressx[button] = m.x;
        m.pressy[button] = m.y;
        m.buttons |= bit;
    } else {
        m.buttons &= static_cast<uint8_t>(~bit);
    }
}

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
        // The counter never rises above 0, so two hides need two shows.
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
        // Reading clears the count but keeps the position of the last press.
        m.presses[b] = 0;
        break;
    }
    default: break;
    }
}

}  // namespace tarvo
