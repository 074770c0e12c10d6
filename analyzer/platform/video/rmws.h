// A batch of read-modify-writes of frame-buffer bytes, as the trace
// drawing hands it over.
#pragma once

#include <cstdint>

namespace tarvo {

// A batch of read-modify-writes of bytes: access i reads the byte at
// off[i] (an EGA read loads the latches and answers by the read mode),
// then writes (byte & keep[i]) ^ flip[i] back. keep ~b, flip 0 clears
// bits b; keep ~b, flip b sets them; keep FFh, flip b inverts them.
struct Rmws {
    const uint16_t* off = nullptr;
    const uint8_t* keep = nullptr;
    const uint8_t* flip = nullptr;
    int n = 0;
};

}  // namespace tarvo
