// The vidpat program run headless: its snapshot, read back with libpng,
// against the console font's own glyph bits and the palette build.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "display/video.h"
#include "platform/ega.h"

namespace tarvo {
namespace {

// The image as stored, not converted to colours: pixel (x, y) is index[y * width + x], so tests
// can compare the plane bits directly.
struct Png {
    int width = 0, height = 0;
    std::vector<uint32_t> palette;  // 0xRRGGBB
    std::vector<uint8_t> index;     // one palette index per pixel
};

bool readpng(const std::string& path, Png& img) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this one block releases the reader and the
    // file for each failure after it. The image may then be only partly filled in.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    // Other colour types carry no indices to compare; they take the same way out as a libpng
    // error.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) longjmp(png_jmpbuf(png), 1);
    // Expands pixels of less than a byte to one byte each, so that a row fills exactly width bytes
    // of index. It has to be requested before the info update and the first row.
    png_set_packing(png);
    png_read_update_info(png, info);
    img.width = static_cast<int>(png_get_image_width(png, info));
    img.height = static_cast<int>(png_get_image_height(png, info));
    png_colorp plte = nullptr;
    int n = 0;
    png_get_PLTE(png, info, &plte, &n);
    img.palette.clear();
    for (int i = 0; i < n; ++i)
        img.palette.push_back(static_cast<uint32_t>(plte[i].red) << 16 | plte[i].green << 8 | plte[i].blue);
    img.index.assign(static_cast<size_t>(img.width) * img.height, 0);
    for (int y = 0; y < img.height; ++y) png_read_row(png, img.index.data() + static_cast<size_t>(y) * img.width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

// The glyph of ASCII character c straight from the PSF1 file (ASCII sits
// at its own position in these fonts).
std::vector<uint8_t> psfglyph(const char* file, int height, uint8_t c) {
    std::string path = std::string("/usr/share/consolefonts/") + file;
    if (const char* d = std::getenv("TARVO_FONTDIR")) path = std::string(d) + "/" + file;
    gzFile f = gzopen(path.c_str(), "rb");
    // Zero-filled, with room for the header and 512 glyphs of 14 lines. If the font cannot be
    // opened, n stays 0, the check below fails and blank glyph bytes are returned instead of a
    // crash.
    std::vector<uint8_t> bytes(4 + 512 * 14);
    int n = f ? gzread(f, bytes.data(), static_cast<unsigned>(bytes.size())) : 0;
    if (f) gzclose(f);
    EXPECT_GE(n, 4 + 256 * height) << path;
    // Glyphs follow the four-byte header, height bytes each: 'A' (65) at height 14 starts at 4 +
    // 910 = 914.
    return {bytes.begin() + 4 + height * c, bytes.begin() + 4 + height * (c + 1)};
}

struct Outcome {
    int status = -1;
    std::string err;
    Png snap;
};

Outcome runvidpat(const std::string& mode, const std::string& script, const std::string& frames) {
    const std::string dir = ::testing::TempDir();
    // Mode and test name go into the file names, so tests do not overwrite each other's script,
    // snapshot or messages.
    const std::string tag = dir + "vidpat_" + mode + "_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string png = tag + ".png", scr = tag + ".script", err = tag + ".err";
    // A snapshot left by an earlier run would otherwise be read as the result of this one.
    std::remove(png.c_str());
    {
        // The block ends before the program starts, so the stream is closed and the script is
        // completely on disk.
        std::ofstream out(scr);
        std::string s = script;
        for (size_t p; (p = s.find("@PNG")) != std::string::npos;) s.replace(p, 4, png);
        out << s;
    }
    std::string cmd = "TARVO_VIDEO=none TARVO_SCRIPT='" + scr + "' TARVO_FRAMES=" + frames + " '" +
                      VIDPAT_PATH + "' " + mode + " 2>'" + err + "'";
    Outcome r;
    int st = std::system(cmd.c_str());
    // A program that was killed by a signal has no exit status and keeps -1, which no test
    // accepts.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(err);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    // On failure the width normally stays 0, and the snapshot tests assert the size before they
    // index any pixel.
    EXPECT_TRUE(readpng(png, r.snap)) << png;
    return r;
}

const char* line(int k) {
    // Each call overwrites the same buffer. Callers pass the result as a std::string, which copies
    // it at once.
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
                // A clear glyph bit must read 0 even where a band runs behind the text, which is
                // what makes the text opaque.
                const int want = (g[l] >> (7 - b)) & 1 ? ink : 0;
                ASSERT_EQ(img.index[static_cast<size_t>(y) * img.width + x], want)
                    << "'" << text[i] << "' at " << x << "," << y;
            }
    }
}

TEST(Vidpat, EgaSnapshot) {
    Outcome r = runvidpat("ega", "# the pattern as drawn\n2 snap @PNG\n", "3");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const Png& img = r.snap;
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 350);

    const uint8_t colours[16] = {56, 57, 58, 1, 4, 2, 3, 4, 62, 57, 58, 59, 60, 61, 62, 63};
    ASSERT_EQ(img.palette.size(), 16u);
    // The palette entries are compared as RGB, so the register values go through the same
    // conversion the platform offers.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(img.palette[i], egargb(colours[i])) << i;

    for (int k = 1; k <= 15; ++k) {
        SCOPED_TRACE(k);
        // Line k stands in text row 1 + k, rows 2 to 16. The ink is the colour number itself,
        // since the snapshot keeps the palette index.
        expecttext(img, 14, "Uni2-VGA14.psf.gz", 2, 1 + k, line(k), uicolr[k]);
    }
    expecttext(img, 14, "Uni2-VGA14.psf.gz", 2, 18, "65535", uicolr[15]);
    // The bands, below the text: plane p alone over pixels 32 + 64 p .. 95 + 64 p.
    for (int p = 0; p < 4; ++p)
        for (int x = 32 + 64 * p; x < 96 + 64 * p; x += 7) EXPECT_EQ(img.index[300 * 640 + x], 1 << p) << x;
    EXPECT_EQ(img.index[300 * 640 + 20], 0);
    EXPECT_EQ(img.index[300 * 640 + 300], 0);
    // The first and last scan lines show that the bands run the full height; x = 40 is in the band
    // of plane 0, x = 280 in that of plane 3.
    EXPECT_EQ(img.index[0 * 640 + 40], 1);
    EXPECT_EQ(img.index[349 * 640 + 280], 8);
}

TEST(Vidpat, CgaSnapshot) {
    Outcome r = runvidpat("cga", "2 snap @PNG\n", "3");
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
    // With one bit per pixel the four bands merge into a single lit stretch from 32 to 287.
    for (int x = 32; x < 288; x += 5) EXPECT_EQ(img.index[190 * 640 + x], 1) << x;
    EXPECT_EQ(img.index[190 * 640 + 300], 0);
}

TEST(Vidpat, EscEndsItAndTheSnapAfterIsNeverReached) {
    // The first snap comes before Esc because runvidpat expects a readable image. The one at 50
    // must remain unused and be counted in the error output, while the exit status is still 0.
    Outcome r = runvidpat("ega", "1 snap @PNG\n2 key Esc\n50 snap other.png\n", "0");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("1 line of the input script not reached"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tarvo
