// Sharp scaling of the screen to the window's picture, on the CPU.
//
// The picture looks as if the screen were first enlarged by whole
// factors with nearest-neighbour sampling (k = the smallest factor that
// reaches the picture's size), then reduced to the picture's size with
// linear filtering between pixel centres. Each output row is thus one
// source row or a fixed blend of two adjacent ones, and each output
// column likewise: the maps below are computed once per picture size.
#pragma once

#include <cstdint>

namespace tarvo {

// One output row or column: source pixels a and b (b = a + 1 where two
// meet, else b = a) and the weight of b, w / 256.
struct Tap {
    uint16_t a = 0, b = 0;
    uint16_t w = 0;  // 0..255
};

// The taps of d output pixels made from n source pixels (n, d >= 1).
void sharpmap(int n, int d, Tap* taps);

// Channel-wise x * (256 - w) / 256 + y * w / 256, rounded, of 0xXXRRGGBB
// colours; the top byte of the result is FFh.
inline uint32_t blend(uint32_t x, uint32_t y, uint32_t w)
{
    const uint32_t v = 256 - w;
    const uint32_t rb = ((x & 0xFF00FFu) * v + (y & 0xFF00FFu) * w + 0x800080u) >> 8 & 0xFF00FFu;
    const uint32_t g = ((x & 0x00FF00u) * v + (y & 0x00FF00u) * w + 0x008000u) >> 8 & 0x00FF00u;
    return 0xFF000000u | rb | g;
}

// One row of pixel values to d colours 0xFFRRGGBB through the palette
// (16 entries; values are taken modulo 16) and the column taps.
void hscale(const uint8_t* px, const uint32_t* pal, const Tap* cols, int d, uint32_t* out);

// An output row of d colours from the rows of its two taps.
void vblend(const uint32_t* r0, const uint32_t* r1, uint32_t w, int d, uint32_t* out);

}  // namespace tarvo
