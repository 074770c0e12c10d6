/*
 * Writes the screen's pixel values unchanged as PNG palette indices through libpng's simplified
 * API, with the palette built from the image's colours.
 */
#include "platform/snap.h"

#include <png.h>

#include <cstring>

#include "platform/presenter.h"

namespace tarvo {

bool pngsnap(const std::string& path, const ScreenImage& img, int values, std::string& error) {
    png_image pi;
    std::memset(&pi, 0, sizeof pi);
    pi.version = PNG_IMAGE_VERSION;
    pi.width = static_cast<png_uint_32>(img.width);
    pi.height = static_cast<png_uint_32>(img.height);
    pi.format = PNG_FORMAT_RGB_COLORMAP;
    pi.colormap_entries = static_cast<png_uint_32>(values);

    // Room for 16 entries of three bytes, so values must not exceed 16.
    png_byte cmap[16 * 3];
    for (int i = 0; i < values; ++i) {
        // The cast keeps the low byte: 0x123456 gives 12h, 34h, 56h.
        cmap[3 * i] = static_cast<png_byte>(img.rgb[i] >> 16);
        cmap[3 * i + 1] = static_cast<png_byte>(img.rgb[i] >> 8);
        cmap[3 * i + 2] = static_cast<png_byte>(img.rgb[i]);
    }
    // The stride is img.width, as rows are packed one byte per pixel.
    if (!png_image_write_to_file(&pi, path.c_str(), 0, img.pixels, img.width, cmap)) {
        error = "snap " + path + ": " + pi.message;
        png_image_free(&pi);
        return false;
    }
    return true;
}

}  // namespace tarvo
