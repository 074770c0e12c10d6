/*
 * Limits a value to max input bytes, then copies them with control bytes escaped, so the result
 * can be longer than max.
 */
#include "platform/text/shown.h"

#include <cstdio>

namespace tarvo {

std::string shown(std::string_view text, size_t max, bool tabs) {
    size_t cut = text.size();
    if (cut > max) {
        // text[cut] is the first byte left out; a continuation byte there moves cut back to its
        // character's start.
        cut = max;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string out;
    for (size_t i = 0; i < cut; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && !(tabs && c == '\t')) || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (cut < text.size()) out += "...";
    return out;
}

}  // namespace tarvo
