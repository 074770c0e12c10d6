// The BIOS data area at segment 40h: the words and bytes the emulated
// BIOS keeps there, by offset.
#pragma once

#include <cstdint>

namespace tarvo {

constexpr uint16_t bdaseg = 0x0040;

enum Bda : uint16_t {
    bdaequip = 0x10,    // equipment word; bits 4-5 initial video: 10 = 80 x 25 colour, 11 = monochrome
    bdakbhead = 0x1A,   // keyboard buffer: offset (in segment 40h) of the oldest key
    bdakbtail = 0x1C,   // keyboard buffer: offset where the next key goes
    bdakbbuf = 0x1E,    // keyboard buffer: 16 words of (scan << 8 | character); holds 15
    bdakbend = 0x3E,
    bdamode = 0x49,     // current video mode (byte)
    bdacols = 0x4A,     // screen columns (word)
    bdapagesz = 0x4C,   // bytes of a display page (word)
    bdapagest = 0x4E,   // start of the current page (word)
    bdacursor = 0x50,   // cursor of pages 0..7, a word each: row << 8 | column
    bdacurtype = 0x60,  // cursor start and end scan line (word)
    bdapage = 0x62,     // current display page (byte)
    bdacrtc = 0x63,     // CRT controller index port, 3D4h or 3B4h (word)
    bdakbstart = 0x80,  // keyboard buffer start offset (word)
    bdakbstop = 0x82,   // keyboard buffer end offset (word)
    bdarows = 0x84,     // screen rows minus 1 (byte)
    bdacharh = 0x85,    // scan lines of a character (word)
    bdaegainfo = 0x87,  // EGA information byte
    bdaegasw = 0x88,    // EGA feature bits and switches
};

constexpr uint16_t eqvideo = 0x0030;  // bits 4-5 of the equipment word
constexpr uint16_t eqmono = 0x0030;   // ... set to monochrome

}  // namespace tarvo
