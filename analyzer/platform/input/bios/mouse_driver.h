// The mouse driver of int 33h (functions 0, 1, 2, 3 and 5) over the mouse
// of input/mouse.h.
#pragma once

#include <cstdint>

#include "platform/input/mouse.h"

namespace tarvo {

struct Pc;
struct Regs;

enum Msfunc : uint16_t {
    msreset = 0,   // AX = FFFFh (installed), BX = buttons
    msshowf = 1,   // show the pointer (internal counter + 1, shown at 0)
    mshidef = 2,   // hide the pointer (counter - 1)
    msstatf = 3,   // BX = buttons, CX = x, DX = y
    mspressf = 5,  // BX = button: AX = buttons, BX = presses since the last call, CX, DX = last press
};

// The driver call: function in r.ax, results in r. height: 350 or 200.
void msdriver(Mouse& m, Regs& r, int height);

// Int 33h as the bus calls it: the status and press queries poll the
// input first, as the program's waiting loops rely on.
void mouseint(Pc& pc, Regs& r);

}  // namespace tarvo
