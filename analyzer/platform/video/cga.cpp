/*
 * Draws CGA graphics or a text page into the image as one byte per pixel plus a colour table. Both
 * renderers redraw the full picture on each call, eight pixels at a time through the bitrow table,
 * and mark its rows with the number nextdraw gives. They also clear the image's source, so that a
 * later egarender does not take these pixels for its own and skip rows.
 */
#include "platform/video/cga.h"

#include <cstring>

#include "platform/video/ega.h"
#include "platform/video/font.h"
#include "platform/video/screen.h"

namespace tarvo {

namespace {

// rgbRGB values of the 16 text colours (the EGA's power-on palette).
constexpr uint8_t textpal[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

constexpr uint64_t eachbyte = 0x0101010101010101u;  // a byte value times this: it in all eight

struct Cellstyle {
    uint8_t fg, bg;
    bool underline;
};

Cellstyle cellstyle(uint8_t attr, bool mono) {
    if (!mono) return {static_cast<uint8_t>(attr & 0x0F), static_cast<uint8_t>((attr >> 4) & 7), false};
    const uint8_t fgbits = attr & 0x07, bgbits = (attr >> 4) & 0x07;
    // The order of the tests matters: reverse has low bits 0 too, so it must be caught before the
    // blank case. 09h passes both and gives 15 on 0, underlined.
    if (fgbits == 0 && bgbits == 7) return {0, 7, false};
    if (fgbits == 0) return {0, 0, false};
    return {static_cast<uint8_t>(attr & 0x08 ? 15 : 7), 0, fgbits == 1};
}

}  // namespace

void cgarender(const uint8_t* mem, ScreenImage& img) {
    img.width = 640;
    img.height = 200;
    img.from = nullptr;
    const uint64_t draw = nextdraw();
    for (int y = 0; y < 200; ++y) img.drawn[y] = draw;
    img.rgb[0] = 0x000000;
    for (int i = 1; i < 16; ++i) img.rgb[i] = 0xFFFFFF;
    uint8_t* out = img.pixels;
    for (int y = 0; y < 200; ++y) {
        const uint8_t* line = mem + cgaline(y);
        for (int xb = 0; xb < 80; ++xb, out += 8) std::memcpy(out, &bitrow.px[line[xb]], 8);
    }
}

void txtrender(const uint8_t* page, bool mono, const Font& font14, TextCursor cur,
               ScreenImage& img) {
    img.width = 640;
    img.height = 350;
    img.from = nullptr;
    const uint64_t draw = nextdraw();
    for (uint64_t& d : img.drawn) d = draw;
    for (int i = 0; i < 16; ++i) img.rgb[i] = egargb(textpal[i]);
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            const uint8_t ch = page[2 * (row * 80 + col)];
            const Cellstyle st = cellstyle(page[2 * (row * 80 + col) + 1], mono);
            const bool cursor = cur.shown && cur.col == col && cur.row == row;
            const uint64_t fg = st.fg * eachbyte, bg = st.bg * eachbyte;
            for (int line = 0; line < 14; ++line) {
                uint8_t bits = font14.bits[14 * ch + line];
                if ((st.underline && line == 13) || (cursor && line >= 12)) bits = 0xFF;
                // Times FFh turns each 01h byte into FFh without a carry, so a pixel byte takes fg
                // or bg whole: bits 80h gives fg in the leftmost pixel and bg in the other seven.
                const uint64_t fgmask = bitrow.px[bits] * 0xFF;
                const uint64_t px = (fg & fgmask) | (bg & ~fgmask);
                std::memcpy(img.pixels + (row * 14 + line) * 640 + col * 8, &px, 8);
            }
        }
    }
}

}  // namespace tarvo
