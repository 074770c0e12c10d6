// The emulated screen as a picture: what the video adapters render and
// the presentation shows.
#pragma once

#include <cstdint>

namespace tarvo {

// The emulated screen as the monitor would show it: 640 x 350 (mode 10h,
// and the text mode as rendered) or 640 x 200 (mode 6), one pixel value
// per byte, row after row. Always shown at a 4:3 aspect.
struct ScreenImage {
    int width = 640;
    int height = 350;
    uint8_t pixels[640 * 350] = {};  // pixel values 0..15 (0..1 in mode 6)
    uint32_t rgb[16] = {};           // colour of each pixel value, 0xRRGGBB
    // The mouse driver's cursor: an overlay of the presentation only,
    // never part of pixels.
    bool cursor = false;
    int cursorx = 0, cursory = 0;    // in screen pixels
    // Per row, the draw number (nextdraw) of the render that last drew
    // it, 0 for a row no renderer drew (an image made by hand): two images
    // whose row has the same nonzero number have the same pixels in it.
    uint64_t drawn[350] = {};
    // The EGA that pixels were last rendered from, and its write count
    // then (see Ega::writes); nullptr when another renderer drew them last.
    const void* from = nullptr;
    uint64_t writes = 0;
};

// A draw number not handed out before: each render takes one for the rows
// it draws. Renders happen on the machine's one thread.
uint64_t nextdraw();

}  // namespace tarvo
