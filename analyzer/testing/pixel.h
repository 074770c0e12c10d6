// The graphics screen read back through the machine's ports and memory,
// as the program itself would read it.
#pragma once

#include <cstdint>
#include <vector>

#include "display/video.h"

namespace tarvo::tst {

// Pixel value at screen pixel (x, y) of v's graphics mode. CGA mode 6:
// the one bit at B800h, even rows from offset 0, odd rows from 2000h,
// 80 bytes a row, leftmost pixel in bit 7. EGA mode 10h: bit p of the
// value from plane p at A000h, 80 bytes a row; each plane is selected
// for reading in turn and planes(v, 0x000F) is left selected.
int pixel(Video& v, int x, int y);

// The whole frame buffer: CGA, the 16384 bytes at B800h; EGA, planes 0
// to 3 one after the other, 28000 bytes (350 rows) each, with
// planes(v, 0x000F) left selected.
std::vector<uint8_t> fbytes(Video& v);

}  // namespace tarvo::tst
