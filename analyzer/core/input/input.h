// Keyboard and mouse access: the key word of a poll, the mouse driver
// calls, and the rectangle test of a text cell.
#pragma once

#include <cstdint>

namespace tarvo {

struct Pc;

// The raw key of a poll: 0 for none, the character code alone when it is
// non-zero, else the scan code in the high byte. The key word adds 8192
// when the low byte is non-zero (keywrd).
int16_t kbpoll(Pc& pc);
// The raw key waiting in the buffer, as kbpoll would return it, left there
// for the next poll; 0 when there is none.
int16_t kbpeek(Pc& pc);
constexpr int16_t keywrd(int16_t raw) {
    return static_cast<int16_t>((raw & 0xFF) != 0 ? raw + 8192 : raw);
}
// Key words of the commands: a character c gives 8192 + c, a key without
// one its scan code times 256.
constexpr int16_t keychr(char c) { return static_cast<int16_t>(8192 + c); }
constexpr int16_t keyf10 = 68 * 256;

// Mouse present flag 0 or 1; resets the driver when it is there.
int16_t msinit(Pc& pc);
// present: the flag msinit returned; nothing happens when it is 0.
void msshow(Pc& pc, int16_t present);
void mshide(Pc& pc, int16_t present);
// Presses of button (1: right, 0: left) since the last call; x = y = -1
// when the count is 0 or there is no mouse.
void mspress(Pc& pc, int16_t present, int16_t button,
             int16_t& state, int16_t& count, int16_t& x, int16_t& y);
// Current buttons and position; 0 and -1, -1 without a mouse.
void msstat(Pc& pc, int16_t present, int16_t& buttons, int16_t& x, int16_t& y);

// Column within c1..c2 and row within r1..r2, inclusive, signed.
constexpr bool inbox(int16_t col, int16_t row, int16_t c1, int16_t c2, int16_t r1, int16_t r2) {
    return col >= c1 && col <= c2 && row >= r1 && row <= r2;
}

}  // namespace tarvo
