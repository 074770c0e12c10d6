// Reading sample files: whole reads at an offset, and the header of a
// RIFF/WAVE file of 16-bit PCM samples. Used by the integer-file source
// and by the board's file feed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvo {

constexpr int16_t wavchn = 8;  // most channels of a WAVE file

// len bytes at byte offset off of fd into buf, short only at the end of
// the file; false on a read error. got: the bytes read.
bool rdat(int fd, int64_t off, uint8_t* buf, size_t len, size_t& got);

enum class Hdr : uint8_t {
    none,   // not a RIFF/WAVE file: headerless samples
    pcm16,  // a WAVE file of 16-bit PCM
    other,  // a WAVE file of another format, or a malformed one
};

// Where the samples of a WAVE file are: interleaved channels, the byte
// offsets of the first sample and of the end of the data.
struct Wave {
    int16_t chans = 0;
    int32_t rate = 0;
    int64_t start = 0, end = 0;
};

// The header of the file fd of size bytes: the "fmt " chunk must describe
// 16-bit PCM (plain or in the extensible form) of 1..wavchn channels at a
// rate that fits 31 bits, and come before the "data" chunk, whose end is
// cut to the file's.
Hdr wavhdr(int fd, int64_t size, Wave& w);

}  // namespace tarvo
