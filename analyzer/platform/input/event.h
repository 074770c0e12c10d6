// An input event in PC terms, as a presenter hands it to the machine.
#pragma once

#include <cstdint>

namespace tarvo {

struct InputEvent {
    enum Kind : uint8_t { key, motion, down, up, quit };
    Kind kind = key;
    uint8_t scan = 0;   // key: PC scan code
    uint8_t chr = 0;    // key: character code, 0 for function and cursor keys
    int button = 0;     // down/up: 0 left, 1 right
    int x = 0, y = 0;   // motion/down/up: screen pixels of the current mode
};

}  // namespace tarvo
