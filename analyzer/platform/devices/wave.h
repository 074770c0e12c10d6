// Reading sample files: whole reads at an offset, and the header of a
// RIFF/WAVE file of 16-bit PCM samples. Used by the integer-file source
// and by the board's file feed, which both scale a WAVE file's samples
// with tarvo_scale, the board's conversion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarvodrv.h"

namespace tarvo {

constexpr int16_t wavchn = 8;  // most channels of a WAVE file
constexpr int wavchk = 64;     // most chunks looked at before the data chunk

// len bytes at byte offset off of fd into buf, short only at the end of
// the file; false on a read error. got: the bytes read.
bool rdat(int fd, int64_t off, uint8_t* buf, size_t len, size_t& got);

enum class Hdr : uint8_t {
    none,    // not a RIFF/WAVE file: headerless samples
    pcm16,   // a WAVE file of 16-bit PCM
    // WAVE files that are refused, each for its own reason (wavwhy):
    cut,     // the file ends (or a chunk's length runs past it) before the data chunk
    order,   // the data chunk comes before the "fmt " chunk
    chunks,  // more than wavchk chunks before the data chunk
    format,  // not PCM of 16 bits (or a "fmt " chunk too short to say)
    chans,   // 16-bit PCM of no channels or more than wavchn
    align,   // a block align other than 2 bytes a channel
    unread,  // a read of the header failed
};

// Where the samples of a WAVE file are: interleaved channels, the byte
// offsets of the first sample and of the end of the data, and the rate as
// the header gives it (the caller limits it to what it can use).
struct Wave {
    int16_t chans = 0;
    uint32_t rate = 0;
    int64_t start = 0, end = 0;
};

// The header of the file fd of size bytes: the "fmt " chunk must describe
// 16-bit PCM (plain or in the extensible form) of 1..wavchn channels, two
// bytes a channel in a block, and come before the "data" chunk, whose end
// is cut to the file's.
Hdr wavhdr(int fd, int64_t size, Wave& w);

// Why a WAVE file of header h is refused, for a message after its name;
// empty for none and pcm16.
const char* wavwhy(Hdr h);

}  // namespace tarvo
