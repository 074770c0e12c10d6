// The mouse as its driver reads it. Positions are screen pixels of the
// mode in force at the driver's last reset: 640 x 350 in mode 10h,
// 640 x 200 otherwise.
#pragma once

#include <cstdint>

namespace tarvo {

enum : uint8_t {
    msleft = 0x01,   // button 0
    msright = 0x02,  // button 1
};

struct Mouse {
    int width = 640, height = 200;  // coordinate range of the current reset
    int x = 320, y = 100;
    uint8_t buttons = 0;            // msleft | msright
    int show = -1;                  // the pointer shows when this is 0
    uint16_t presses[2] = {};
    int pressx[2] = {}, pressy[2] = {};
    long resets = 0;                // times function 0 ran
    uint8_t asked = 0;              // buttons whose presses function 5 has read
                                    // (msleft | msright), since power-on
};

// The mouse itself: motion (clamped to the range) and buttons 0 / 1.
void msmove(Mouse& m, int x, int y);
void msbutton(Mouse& m, int button, bool down);

}  // namespace tarvo
