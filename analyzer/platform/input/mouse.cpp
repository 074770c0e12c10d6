/*
 * Keeps the mouse's position and buttons; a press records the position msmove last set, so callers
 * move first.
 */
#include "platform/input/mouse.h"

#include <algorithm>

namespace tarvo {

void msmove(Mouse& m, int x, int y) {
    m.x = std::clamp(x, 0, m.width - 1);
    m.y = std::clamp(y, 0, m.height - 1);
}

void msbutton(Mouse& m, int button, bool down) {
    if (button < 0 || button > 1) return;
    const uint8_t bit = static_cast<uint8_t>(1 << button);
    if (down) {
        // A down while the button is held adds no press, and the count stops at FFFFh instead of
        // wrapping.
        if (!(m.buttons & bit) && m.presses[button] < 0xFFFF) ++m.presses[button];
        m.pressx[button] = m.x;
        m.pressy[button] = m.y;
        m.buttons |= bit;
    } else {
        m.buttons &= static_cast<uint8_t>(~bit);
    }
}

}  // namespace tarvo
