// Indexed PNG files (the machine's snapshots) read back for comparison.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::tst {

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> px;        // palette index of pixel (x, y) at y * width + x
    std::vector<uint32_t> palette;  // 0xRRGGBB, in index order
    int at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

// Reads an indexed PNG of any bit depth into img; false when the file is
// missing, is no PNG, or is not indexed.
bool readpng(const std::string& path, Png& img);

}  // namespace tarvo::tst
