// The online help: a frame and nineteen pages of text drawn over the
// analyzer's graphics screen by exclusive-or, so that drawing a page again
// removes it and leaves the screen underneath exactly as it was.
#pragma once

#include <cstdint>

namespace tarvo {

struct Video;

// One piece of a help page: where it starts (col -1: where the previous
// piece ended), its UI colour 1..15, and its text.
struct Hlppc {
    int8_t col;
    int8_t row;
    uint8_t color;
    const char* text;
};

// A page: its pieces in drawing order.
struct Hlppg {
    const Hlppc* pcs;
    int16_t n;
};

// Pages 0..19: 0 is the frame (rows 1..6), 1..19 the content pages (from
// column 10, row 8, title first).
constexpr int16_t hlpnpg = 20;
extern const Hlppg hlppag[hlpnpg];

// Draws page 0..19 by exclusive-or; a second call with the same page
// removes it. Any other page is an internal error: the console pause
// "hlpscn: bad arg", and nothing is drawn.
void hlpscn(Video& v, int16_t page);

// The screen dump that "*" runs while help is up, with the adapter: the
// help command passes the analyzer's own dump and the record it needs.
// With run null, "*" does nothing.
struct Hlpdmp {
    void (*run)(void* ctx, int16_t jdsp) = nullptr;
    void* ctx = nullptr;
};

// Help mode: the frame and page 1, then pages chosen by key or by a
// button-1 click (cell = pixel / cellw, cellh) until "?" or a click on the
// frame's exit line; page and frame are then removed. mouse: msinit's
// flag (0: keys only). jdsp: the adapter, handed to the dump. Also
// returns, with the screen restored, when the machine quits (the window
// closed); the caller then ends the frame as the exit command does.
void hlpmod(Video& v, int16_t mouse, int16_t jdsp, int16_t cellw, int16_t cellh,
            const Hlpdmp& dump = {});

}  // namespace tarvo
