// The converter's output for a given input, worked out one pair at a time
// independently of the program's own buffers: each whole pair gives
// (first byte - 128) x 32, low byte first; a last unpaired byte is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testdata {

using Bytes = std::vector<uint8_t>;

inline Bytes expected(const Bytes& in)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < in.size(); i += 2) {
        const int s = (in[i] - 128) * 32;
        out.push_back(static_cast<uint8_t>(s & 0xFF));
        out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return out;
}

}  // namespace testdata
