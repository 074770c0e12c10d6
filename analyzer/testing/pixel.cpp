/*
 * Reads the screen back byte by byte from video memory, directly for adapter 1 and plane by plane
 * otherwise.
 */
#include "testing/pixel.h"

#include "platform/pc.h"

namespace tarvo::tst {

int pixel(Video& v, int x, int y) {
    Pc& pc = *v.pc;
    if (v.adapter == 1) {
        // Pixel (10, 3) is at 8192 + 80 + 1 = 8273, in bit 5.
        const auto off = static_cast<uint16_t>(8192 * (y % 2) + 80 * (y / 2) + x / 8);
        return peekb(pc, 0xB800, off) >> (7 - x % 8) & 1;
    }
    int value = 0;
    for (int p = 0; p < 4; ++p) {
        // The plane goes in the high byte: plane 2 gives 0x020F.
        planes(v, static_cast<uint16_t>(p << 8 | 0x0F));
        const auto off = static_cast<uint16_t>(80 * y + x / 8);
        // A pixel set in planes 0 and 2 only yields 1 + 4 = 5.
        value |= (peekb(pc, 0xA000, off) >> (7 - x % 8) & 1) << p;
    }
    planes(v, 0x000F);
    return value;
}

std::vector<uint8_t> fbytes(Video& v) {
    Pc& pc = *v.pc;
    std::vector<uint8_t> out;
    if (v.adapter == 1) {
        for (uint16_t off = 0; off < 16384; ++off) out.push_back(peekb(pc, 0xB800, off));
        return out;
    }
    for (uint16_t p = 0; p < 4; ++p) {
        planes(v, static_cast<uint16_t>(p << 8 | 0x0F));
        for (uint16_t off = 0; off < 28000; ++off) out.push_back(peekb(pc, 0xA000, off));
    }
    planes(v, 0x000F);
    return out;
}

}  // namespace tarvo::tst
