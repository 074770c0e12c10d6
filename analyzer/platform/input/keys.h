// PC keyboard pairs (scan code, character code) as the keyboard BIOS
// delivers them, for the names the input script uses.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvo {

struct PcKey {
    uint8_t scan = 0;
    uint8_t chr = 0;  // 0 for function and cursor keys
};

// A single printable ASCII character (US layout, shifted or not), or one
// of F1..F10, PgUp, PgDn, Home, End, Up, Down, Left, Right, Ins, Del,
// Enter, Esc, Backspace, Tab, Space, PrtSc in any case ("enter", "f10").
// False for any other name.
bool keyname(std::string_view name, PcKey& key);

// The pair of printable ASCII character c (21h..7Eh and the blank);
// scan code 0 for other codes.
PcKey asciikey(uint8_t c);

}  // namespace tarvo
