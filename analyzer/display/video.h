// Video modes and graphics primitives: adapter choice, the row table,
// plane selection, the palette, and text and numbers in graphics mode.
#pragma once

#include <cstdint>

namespace tarvo {

struct Pc;

// Display state shared by the drawing routines (trace plotting, the
// printer dump). One instance, owned by the main loop.
struct Video {
    Pc* pc = nullptr;
    int16_t adapter = 1;      // 1 CGA mode 6, 2 EGA/VGA mode 10h
    uint16_t fbseg = 0xB800;  // frame-buffer segment of the adapter
    uint8_t savmod = 3;       // BIOS video mode found by vidini
    uint16_t saveqp = 0;      // equipment word 0040:0010 found by vidini
    uint16_t savcol = 0;      // screen columns 0040:004A found by vidini
    uint16_t rowtab[401] = {};  // byte offset of the row of plot height y
};

// Fills the CGA row table (the table's initial content) and binds pc.
void vidnew(Video& v, Pc& pc);

// UI colour k (1..15) is drawn with pixel value uicolr[k]; entry 0 unused.
extern const uint8_t uicolr[16];

void vidini(Video& v, int16_t& adapter, int16_t& cellw, int16_t& cellh);
void vidend(Video& v);
void planes(Video& v, uint16_t sel);
void setpal(Video& v, const uint8_t pal[17]);
void gtext(Video& v, int16_t col, int16_t row, uint16_t color, const char* text);
void gnum(Video& v, int16_t col, int16_t row, uint16_t color, uint16_t value);

}  // namespace tarvo
