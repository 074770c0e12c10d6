// Screen snapshots: an indexed PNG whose pixel indices are the pixel
// values and whose palette holds the colours they show.
#pragma once

#include <string>

namespace tarvo {

struct ScreenImage;

// values: palette entries to write (16, or 2 in mode 6). The file is
// written beside path under a temporary name and renamed to path only
// when whole. Refused: a path that leads into the process's descriptors
// (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N), an existing
// path that is not a regular file, or one whose mode gives its owner no
// write permission. False with "snap PATH: the reason" on failure, and
// then path is as it was.
bool pngsnap(const std::string& path, const ScreenImage& img, int values, std::string& error);

}  // namespace tarvo
