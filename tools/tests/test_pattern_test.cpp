// The vidpat program run headless: its snapshot, read back with libpng,
// against the console font's own glyph bits and the palette build.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/video.h"
#include "platform/video/ega.h"
#include "testing/png.h"
#include "testing/run.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

using tst::Png;

// The glyph of ASCII character c straight from the PSF1 file (ASCII sits
// at its own position in these fonts).
std::vector<uint8_t> psfglyph(const char* file, int height, uint8_t c) {
    std::string path = std::string("/usr/share/consolefonts/") + file;
    if (const char* d = std::getenv("TARVO_FONTDIR")) path = std::string(d) + "/" + file;
    gzFile f = gzopen(path.c_str(), "rb");
    std::vector<uint8_t> bytes(4 + 512 * 14);
    int n = f ? gzread(f, bytes.data(), static_cast<unsigned>(bytes.size())) : 0;
    if (f) gzclose(f);
    EXPECT_GE(n, 4 + 256 * height) << path;
    return {bytes.begin() + 4 + height * c, bytes.begin() + 4 + height * (c + 1)};
}

struct Outcome {
    int status = -1;
    std::string err;
    Png snap;
};

// vidpat run in a fresh folder; "@PNG" in the script names its snapshot.
Outcome runvidpat(const std::string& mode, const std::string& script, long frames) {
    const tst::Scratch dir("vidpat_" + mode);
    const std::string png = (dir / "snap.png").string();
    std::string s = script;
    for (size_t p; (p = s.find("@PNG")) != std::string::npos;) s.replace(p, 4, "snap.png");
    Outcome r;
    r.status = tst::hlrun(dir.path(), VIDPAT_PATH, s, frames, mode);
    r.err = tst::slurp(dir / "err.txt");
    EXPECT_TRUE(tst::readpng(png, r.snap)) << png;
    return r;
}

const char* line(int k) {
    static char buf[48];
    std::snprintf(buf, sizeof buf, "UI colour %2d: Aa Zz 09 #@ over the planes", k);
    return buf;
}

// Text drawn opaque at cell (col, row): ink where the glyph has a bit, 0 elsewhere.
void expecttext(const Png& img, int cellh, const char* font, int col, int row, const std::string& text, int ink) {
    for (size_t i = 0; i < text.size(); ++i) {
        const std::vector<uint8_t> g = psfglyph(font, cellh, static_cast<uint8_t>(text[i]));
        for (int l = 0; l < cellh; ++l)
            for (int b = 0; b < 8; ++b) {
                const int x = 8 * (col + static_cast<int>(i)) + b, y = cellh * row + l;
                const int want = (g[l] >> (7 - b)) & 1 ? ink : 0;
                ASSERT_EQ(img.px[static_cast<size_t>(y) * img.width + x], want)
                    << "'" << text[i] << "' at " << x << "," << y;
            }
    }
}

TEST(Vidpat, EgaSnapshot) {
    Outcome r = runvidpat("ega", "# the pattern as drawn\n2 snap @PNG\n", 3);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const Png& img = r.snap;
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 350);

    const uint8_t colours[16] = {56, 57, 58, 1, 4, 2, 3, 4, 62, 57, 58, 59, 60, 61, 62, 63};
    ASSERT_EQ(img.palette.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(img.palette[i], egargb(colours[i])) << i;

    for (int k = 1; k <= 15; ++k) {
        SCOPED_TRACE(k);
        expecttext(img, 14, "Uni2-VGA14.psf.gz", 2, 1 + k, line(k), uicolr[k]);
    }
    expecttext(img, 14, "Uni2-VGA14.psf.gz", 2, 18, "65535", uicolr[15]);
    // The bands, below the text: plane p alone over pixels 32 + 64 p .. 95 + 64 p.
    for (int p = 0; p < 4; ++p)
        for (int x = 32 + 64 * p; x < 96 + 64 * p; x += 7) EXPECT_EQ(img.px[300 * 640 + x], 1 << p) << x;
    EXPECT_EQ(img.px[300 * 640 + 20], 0);
    EXPECT_EQ(img.px[300 * 640 + 300], 0);
    EXPECT_EQ(img.px[0 * 640 + 40], 1);
    EXPECT_EQ(img.px[349 * 640 + 280], 8);
}

TEST(Vidpat, CgaSnapshot) {
    Outcome r = runvidpat("cga", "2 snap @PNG\n", 3);
    EXPECT_EQ(r.status, 0);
    const Png& img = r.snap;
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 200);
    ASSERT_EQ(img.palette.size(), 2u);
    EXPECT_EQ(img.palette[0], 0x000000u);
    EXPECT_EQ(img.palette[1], 0xFFFFFFu);
    for (int k = 1; k <= 15; ++k) {
        SCOPED_TRACE(k);
        expecttext(img, 8, "Uni2-VGA8.psf.gz", 2, 1 + k, line(k), 1);  // every colour shows
    }
    expecttext(img, 8, "Uni2-VGA8.psf.gz", 2, 18, "65535", 1);
    for (int x = 32; x < 288; x += 5) EXPECT_EQ(img.px[190 * 640 + x], 1) << x;
    EXPECT_EQ(img.px[190 * 640 + 300], 0);
}

TEST(Vidpat, EscEndsItAndTheSnapAfterIsNeverReached) {
    Outcome r = runvidpat("ega", "1 snap @PNG\n2 key Esc\n50 snap other.png\n", 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("1 line of the input script not reached"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tarvo
