/*
 * Reads an indexed PNG through libpng into one byte per pixel and a palette of packed colours.
 * Errors raised by libpng, and a file that is not indexed, end at the one setjmp exit, which frees
 * the libpng structs and closes the file. After a false return img may already be partly
 * overwritten.
 */
#include "testing/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace tarvo::tst {

bool readpng(const std::string& path, Png& img) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(f);
        return false;
    }
    // libpng reports a malformed file by a long jump back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    // Truecolour and greyscale files leave by the same exit as malformed ones.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) longjmp(png_jmpbuf(png), 1);
    png_set_packing(png);  // 1, 2 and 4-bit indices one to a byte
    // Puts the packing into effect: from here a row is width bytes, the stride used for px below.
    png_read_update_info(png, info);
    img.width = static_cast<int>(png_get_image_width(png, info));
    img.height = static_cast<int>(png_get_image_height(png, info));
    png_colorp plte = nullptr;
    int n = 0;
    png_get_PLTE(png, info, &plte, &n);
    img.palette.clear();
    for (int i = 0; i < n; ++i)
        img.palette.push_back(static_cast<uint32_t>(plte[i].red) << 16 | plte[i].green << 8 | plte[i].blue);
    img.px.assign(static_cast<size_t>(img.width) * img.height, 0);
    for (int y = 0; y < img.height; ++y) png_read_row(png, img.px.data() + static_cast<size_t>(y) * img.width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

}  // namespace tarvo::tst
