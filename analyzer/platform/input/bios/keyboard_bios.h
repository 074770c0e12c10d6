// The keyboard BIOS (int 16h services 00h, 01h and 02h; 10h and 11h
// alike). Its buffer lives in the BIOS data area: 16 words of
// (scan code << 8 | character code) between 0040:001E and 0040:003E, a
// head and a tail offset; it holds 15 keys, and a key that arrives when it
// is full is dropped.
#pragma once

#include <cstdint>

#include "platform/input/keys.h"

namespace tarvo {

struct Pc;
struct Regs;

// Int 16h as the bus calls it.
void kbdbios(Pc& pc, Regs& r);

void kbdinit(Pc& pc);
// The keyboard delivers a key; false when the buffer was full.
bool kbdput(Pc& pc, PcKey key);
// The oldest key without taking it; false when the buffer is empty.
bool kbdpeek(Pc& pc, uint16_t& key);

}  // namespace tarvo
