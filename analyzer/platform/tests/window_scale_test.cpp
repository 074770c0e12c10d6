// The maps and colour routines of the window's sharp scaling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/presentation/window_scale.h"

namespace tarvo {
namespace {

// Every (source, output) size pair the window meets: both screen widths
// and heights at the opening size, larger, HiDPI and smaller windows.
struct Sizes {
    int n, d;
};
const Sizes sizes[] = {
    {640, 640}, {350, 480}, {200, 480}, {640, 1000}, {350, 750}, {200, 750},
    {640, 1280}, {350, 960}, {640, 2880}, {350, 2160}, {200, 2160}, {640, 400}, {350, 300}, {200, 120},
};

// Each output pixel takes one source pixel or blends two neighbours; the
// taps run in order from the first source pixel to the last; and when
// enlarging, each source pixel covers its share d / n of the output to
// within one pixel, with at most one blended pixel between neighbours
// (the edges stay sharp).
TEST(SharpMap, TapsCoverTheSourceInOrderWithSharpEdges)
{
    for (const Sizes& s : sizes) {
        SCOPED_TRACE(std::to_string(s.n) + " to " + std::to_string(s.d));
        std::vector<Tap> taps(static_cast<size_t>(s.d));
        sharpmap(s.n, s.d, taps.data());
        std::vector<double> mass(static_cast<size_t>(s.n), 0.0);
        std::vector<int> blended(static_cast<size_t>(s.n), 0);  // blends of source pixel a with a + 1
        for (int i = 0; i < s.d; ++i) {
            const Tap& t = taps[static_cast<size_t>(i)];
            ASSERT_LT(t.a, s.n) << "output " << i;
            ASSERT_TRUE(t.b == t.a || t.b == t.a + 1) << "output " << i;
            ASSERT_EQ(t.w == 0, t.b == t.a) << "output " << i;
            ASSERT_LT(t.w, 256);
            if (i > 0) {
                ASSERT_GE(t.a, taps[static_cast<size_t>(i - 1)].a) << "output " << i;
            }
            mass[t.a] += (256 - t.w) / 256.0;
            mass[t.b] += t.w / 256.0;
            blended[t.a] += t.w != 0;
        }
        EXPECT_EQ(taps.front().a, 0);
        EXPECT_EQ(taps.back().b, s.n - 1);
        double total = 0;
        for (double m : mass)
            total += m;
        EXPECT_NEAR(total, s.d, 1e-9);
        if (s.d < s.n)
            continue;
        for (int a = 0; a < s.n; ++a) {
            EXPECT_NEAR(mass[static_cast<size_t>(a)], double(s.d) / s.n, 1.0) << "source " << a;
            EXPECT_LE(blended[static_cast<size_t>(a)], 1) << "source " << a;
        }
    }
}

// Whole factors repeat each pixel exactly, with nothing blended.
TEST(SharpMap, WholeFactorsRepeatPixels)
{
    for (const Sizes& s : {Sizes{640, 640}, Sizes{640, 1280}, Sizes{200, 600}, Sizes{350, 1050}}) {
        SCOPED_TRACE(std::to_string(s.n) + " to " + std::to_string(s.d));
        std::vector<Tap> taps(static_cast<size_t>(s.d));
        sharpmap(s.n, s.d, taps.data());
        const int k = s.d / s.n;
        for (int i = 0; i < s.d; ++i) {
            EXPECT_EQ(taps[static_cast<size_t>(i)].a, i / k) << "output " << i;
            EXPECT_EQ(taps[static_cast<size_t>(i)].w, 0) << "output " << i;
        }
    }
}

TEST(SharpBlend, ChannelsBlendApartAndRound)
{
    const struct {
        uint32_t x, y, w, want;
    } cases[] = {
        {0x000000, 0xFFFFFF, 0, 0xFF000000},
        {0x000000, 0xFFFFFF, 128, 0xFF808080},
        {0xFFFFFF, 0x000000, 128, 0xFF808080},  // (255 * 128 + 128) / 256 rounds up
        {0x000000, 0xFFFFFF, 255, 0xFFFEFEFE},
        {0xFF0000, 0x0000FF, 64, 0xFFBF0040},    // no carry between channels
        {0x00FF00, 0xFF00FF, 192, 0xFFBF40BF},
        {0xAA5500, 0xAA5500, 77, 0xFFAA5500},    // equal colours stay
        {0x12345678, 0x12345678, 0, 0xFF345678}, // the top byte is ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.w));
        EXPECT_EQ(blend(c.x, c.y, c.w), c.want);
    }
}

// A row through the palette and the column taps; vblend of two rows.
TEST(SharpRows, PaletteColumnsAndRowBlend)
{
    uint32_t pal[16];
    for (uint32_t v = 0; v < 16; ++v)
        pal[v] = 0xFF000000u | v * 0x111111u;
    uint8_t px[640];
    for (int x = 0; x < 640; ++x)
        px[x] = static_cast<uint8_t>(x < 320 ? 0x13 : 0x0F);  // 13h shows as value 3
    std::vector<Tap> cols(1000);
    sharpmap(640, 1000, cols.data());
    std::vector<uint32_t> row(1000), other(1000, 0xFF000000u), out(1000);
    hscale(px, pal, cols.data(), 1000, row.data());
    EXPECT_EQ(row[0], pal[3]);
    EXPECT_EQ(row[999], pal[15]);
    int edge = 0;
    for (int i = 0; i < 1000; ++i)
        edge += row[static_cast<size_t>(i)] != pal[3] && row[static_cast<size_t>(i)] != pal[15];
    EXPECT_LE(edge, 1) << "the edge at 320 blurs one output column at most";

    vblend(row.data(), other.data(), 0, 1000, out.data());
    EXPECT_EQ(out, row);
    vblend(row.data(), other.data(), 128, 1000, out.data());
    EXPECT_EQ(out[0], blend(pal[3], 0xFF000000u, 128));
    EXPECT_EQ(out[999], blend(pal[15], 0xFF000000u, 128));
}

}  // namespace
}  // namespace tarvo
