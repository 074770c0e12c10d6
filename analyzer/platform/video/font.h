// The 8 x 14 and 8 x 8 character patterns, taken at power-on from the
// console fonts (PSF1, gzipped, with a Unicode table): code 0..255 of the
// PC character set gets the glyph the font gives its Unicode character.
#pragma once

#include <cstdint>
#include <string>

namespace tarvo {

struct Font {
    int height = 0;             // scan lines of a character, 8 or 14
    uint8_t bits[256 * 14] = {};  // character c at bits[height * c], top line first,
                                  // leftmost pixel in bit 7
};

// The folder when TARVO_FONTDIR is not set, and the two files in it.
extern const char* const fontdir;
extern const char* const font14file;
extern const char* const font8file;

// Unicode character of PC code c (code page 437); code 0 has none.
char32_t cp437(uint8_t c);

// Reads a gzipped PSF1 font whose characters are `height` lines high.
// False with a message naming the file when it cannot be opened or read
// (with the system's reason), is not a regular file, holds more than
// 64 KB once decompressed, or is malformed.
bool fontload(const std::string& path, int height, Font& font, std::string& error);

// Both fonts from dir (empty: the default folder); when one is missing
// the message names the package that holds them.
bool fontsload(const std::string& dir, Font& font14, Font& font8, std::string& error);

}  // namespace tarvo
