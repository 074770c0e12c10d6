// The mouse driver of int 33h (functions 0, 1, 2, 3 and 5) and the mouse
// it reads. Positions are screen pixels of the mode in force at the reset:
// 640 x 350 in mode 10h, 640 x 200 otherwise.
#pragma once

#include <cstdint>

namespace tarvo {

struct Regs;

enum Msfunc : uint16_t {
    msreset = 0,   // AX = FFFFh (installed), BX = buttons
    msshowf = 1,   // show the pointer (internal counter + 1, shown at 0)
    mshidef = 2,   // hide the pointer (counter - 1)
    msstatf = 3,   // BX = buttons, CX = x, DX = y
    mspressf = 5,  // BX = button: AX = buttons, BX = presses since the last call, CX, DX = last press
};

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
};

// The driver call: function in r.ax, results in r. height: 350 or 200.
void msdriver(Mouse& m, Regs& r, int height);

// The mouse itself: motion (clamped to the range) and buttons 0 / 1.
void msmove(Mouse& m, int x, int y);
void msbutton(Mouse& m, int button, bool down);

}  // namespace tarvo
