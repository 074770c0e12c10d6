// The machine's power-on state.
#pragma once

namespace tarvo {

struct Pc;

// Power-on state of memory and devices, the ROM's services installed.
void biosinit(Pc& pc);

}  // namespace tarvo
