// One access of the A/D board's bus, as a logic analyser shows it.
#pragma once

#include <cstdint>

namespace tarvo {

struct Busop {
    enum Kind : uint8_t { in, out, rd, wr };
    Kind kind = in;
    uint16_t addr = 0;
    uint8_t value = 0;
};

}  // namespace tarvo
