// CGA graphics and text memory: mode 6 (640 x 200, one bit per pixel,
// even rows in the first 8 KB bank at B800h, odd rows in the second) and
// the 80 x 25 text modes (a character byte and an attribute byte per cell,
// colour at B800h, monochrome mode 7 at B000h).
#pragma once

#include <cstdint>

namespace tarvo {

struct ScreenImage;
struct Font;

constexpr uint32_t cgabase = 0xB8000;  // linear address of B800:0000
constexpr uint32_t monobase = 0xB0000; // linear address of B000:0000
constexpr int cgabank = 8192;          // odd scan lines start here
constexpr int cgasize = 16384;         // bytes of mode 6
constexpr int textsize = 4000;         // bytes of one 80 x 25 page

// Byte offset of scan line y (0..199) of mode 6.
constexpr int cgaline(int y) { return cgabank * (y & 1) + 80 * (y >> 1); }

// Mode 6 from its 16 KB: pixel values 0 (black) and 1 (white).
void cgarender(const uint8_t* mem, ScreenImage& img);

// Cursor of the text screen, drawn as an underline of two scan lines.
struct TextCursor {
    bool shown = false;
    int col = 0, row = 0;
};

// An 80 x 25 text page at 640 x 350 with the 8 x 14 font: the 16 text
// colours, foreground in the attribute's low nibble, background in bits
// 4-6 (bit 7, blink, shows as steady). Monochrome attributes: 00h, 08h,
// 80h, 88h blank, 70h reverse, low three bits 1 underlined, bit 3 bright.
void txtrender(const uint8_t* page, bool mono, const Font& font14, TextCursor cur,
               ScreenImage& img);

}  // namespace tarvo
