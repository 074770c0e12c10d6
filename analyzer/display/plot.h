// Trace plotting, max hold and graticule. Only the pixels that change are
// touched: the previous trace is erased as the new one is drawn, in
// batches of read-modify-writes of the frame buffer (rmwb; one batch for
// the classic trace). Plot column p (0..511) is pixel x = 72 + p, byte
// 9 + p/8 of its row, bit 80h >> (p mod 8); heights 0..400 run bottom to
// top and reach a row through the display's row table.
//
// Two trace styles. Classic (jtrc 0): one pixel per column, on the row of
// its height. Joined (jtrc 1): column p lights every row from the row of
// its own height to the row next to that of column p + 1, on the side of
// its own. With rows counted from the top, r the row of height[p] and s
// that of height[p + 1]: rows r .. s - 1 when s > r, s + 1 .. r when
// s < r, r alone when s = r (two heights on one row, as on the CGA, count
// as equal); column 511 has r alone. Neighbouring columns so touch at
// least diagonally, and a peak stands as a vertical stroke.
#pragma once

#include <cstdint>

namespace tarvo {

struct Video;

// Trace heights per plot column, all zero at start.
struct Trace {
    int16_t nw[512] = {};     // the trace being drawn this frame
    int16_t shown[512] = {};  // the live trace now on the screen
    int16_t held[512] = {};   // the max-hold trace now on the screen
    // The frame-buffer accesses of one drawing (rmwb).
    uint16_t off[1024] = {};
    uint8_t keep[1024] = {};
    uint8_t flip[1024] = {};
    // Joined style: the run of each column on the screen, from row ltop
    // (counted from the top row of the row table) over llen rows for the
    // live trace, htop and hlen for the held one; length 0: none drawn.
    int16_t ltop[512] = {}, llen[512] = {};
    int16_t htop[512] = {}, hlen[512] = {};
    // The trace style, 0 classic or 1 joined; changed only while both
    // traces are cleared (before the first drawing, or after clrtrc).
    int16_t jtrc = 0;
};

// Draws heights[0..count-1] as the new live trace in the selected planes,
// each height stretched over 512/count columns (count 512, 256, 128, 64
// or 32; 512 heights must be readable). Heights are limited to 0..400.
// The plane read must be one of the planes written, as for the live trace.
// Joined, only the columns whose run changes are touched: the bytes of
// the old run cleared, those of the new run set.
void plotrc(Video& v, Trace& t, const int16_t* heights, int16_t count);
// Raises the held trace to the last new trace where it is higher; joined,
// the held runs follow the held heights as plotrc's follow the new ones.
void maxhld(Video& v, Trace& t);
// Erases both traces from both trace planes, the joined runs too, and
// zeroes shown, held and the runs.
void clrtrc(Video& v, Trace& t);
// Graticule style 0 none, 1 dot, 2 line, 3 grid, drawn by exclusive-or
// on EGA (a second call removes it); on CGA tick marks at both sides.
void gratic(Video& v, int16_t style);

}  // namespace tarvo
