// 8086 registers as a service call takes and returns them, and the byte
// halves of a word.
#pragma once

#include <cstdint>

namespace tarvo {

struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t si = 0, di = 0, bp = 0;
    uint16_t ds = 0, es = 0;
    uint16_t flags = 0;  // flagcf, flagzf
};

enum : uint16_t {
    flagcf = 0x0001,  // carry: error return of DOS services
    flagzf = 0x0040,  // zero: int 16h service 01h found no key waiting
};

constexpr uint8_t hib(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
constexpr uint8_t lob(uint16_t w) { return static_cast<uint8_t>(w & 0xFF); }
constexpr uint16_t mkw(uint8_t hi, uint8_t lo) { return static_cast<uint16_t>(hi << 8 | lo); }

}  // namespace tarvo
