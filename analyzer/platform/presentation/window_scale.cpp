#include "platform/presentation/window_scale.h"

#include <cstring>

namespace tarvo {

void sharpmap(int n, int d, Tap* taps)
{
    const int64_t k = (d + n - 1) / n;  // the enlargement
    const int64_t big = n * k;          // pixels of the enlarged copy, >= d
    for (int i = 0; i < d; ++i) {
        // Centre of output pixel i in enlarged pixels, minus half a pixel:
        // v = ((2i + 1) big - d) / 2d, never negative as big >= d.
        const int64_t num = (2 * int64_t{i} + 1) * big - d;
        int64_t r0 = num / (2 * d);
        int64_t w = ((num % (2 * d)) * 256 + d) / (2 * d);  // rounded to 1/256
        if (w == 256) {
            ++r0;
            w = 0;
        }
        const int64_t r1 = r0 + 1 < big ? r0 + 1 : r0;
        Tap& t = taps[i];
        t.a = static_cast<uint16_t>(r0 / k);
        t.b = static_cast<uint16_t>(r1 / k);
        t.w = static_cast<uint16_t>(t.a == t.b ? 0 : w);
        if (t.w == 0)
            t.b = t.a;
    }
}

void hscale(const uint8_t* px, const uint32_t* pal, const Tap* cols, int d, uint32_t* out)
{
    for (int i = 0; i < d; ++i) {
        const Tap& t = cols[i];
        const uint32_t c = pal[px[t.a] & 15];
        out[i] = t.w == 0 ? c : blend(c, pal[px[t.b] & 15], t.w);
    }
}

void vblend(const uint32_t* r0, const uint32_t* r1, uint32_t w, int d, uint32_t* out)
{
    if (w == 0) {
        std::memcpy(out, r0, sizeof *out * static_cast<size_t>(d));
        return;
    }
    for (int i = 0; i < d; ++i)
        out[i] = r0[i] == r1[i] ? r0[i] : blend(r0[i], r1[i], w);
}

}  // namespace tarvo
