// Screen snapshots: an indexed PNG whose pixel indices are the pixel
// values and whose palette holds the colours they show.
#pragma once

#include <string>

namespace tarvo {

struct ScreenImage;

// values: palette entries to write (16, or 2 in mode 6). False with a
// message naming the file on failure.
bool pngsnap(const std::string& path, const ScreenImage& img, int values, std::string& error);

}  // namespace tarvo
