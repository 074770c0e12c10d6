// The conversion itself: byte pairs of an 8-bit offset-binary recording
// become signed 16-bit little-endian samples, streamed through fixed buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace byte2int {

// Size of the input buffer and of the output buffer. One full input buffer
// (8192 pairs) becomes exactly one full output buffer (8192 samples).
inline constexpr std::size_t buffer_bytes = 16384;

// The sample of one input pair, from its first byte b1 (0..255, 128 is the
// zero line): re-centred on zero and scaled by 32, so -4096 .. 4064.
constexpr int16_t sample_of(uint8_t b1) { return static_cast<int16_t>((b1 - 128) * 32); }

// pairs[0..2*count-1] in: count byte pairs; out[0..2*count-1]: count
// samples, low byte first. The second byte of each pair is not used.
void encode(const uint8_t* pairs, std::size_t count, uint8_t* out);

// Transfer routines over some file: move at most n bytes and return the
// number moved, 0 when a read meets the end of the input, or -1 with errno
// set when the transfer fails. Either may move fewer bytes than asked.
using ReadFn = std::function<long(uint8_t* buf, std::size_t n)>;
using WriteFn = std::function<long(const uint8_t* buf, std::size_t n)>;

struct Filled {
    std::size_t got = 0;  // bytes placed in the buffer
    int err = 0;          // errno of a failed read, 0 when none failed
};

// Reads until buf holds n bytes, the input ends or a read fails; a short
// count with err 0 therefore means the end of the input.
Filled read_full(const ReadFn& rd, uint8_t* buf, std::size_t n);

// Writes all n bytes; false with errno set when a write fails.
bool write_all(const WriteFn& wr, const uint8_t* buf, std::size_t n);

// The input and output buffers of one conversion.
struct Buffers {
    uint8_t in[buffer_bytes];
    uint8_t out[buffer_bytes];
};

enum class Fault { none, read, write };

struct Outcome {
    Fault fault = Fault::none;
    int err = 0;             // errno of the failed transfer
    std::uint64_t samples = 0;  // samples written before the end or the fault
};

// Converts the whole input to the output, pair by pair, until the input
// ends; a final byte without its partner is dropped. Stops at the first
// failed transfer, after writing every complete pair read before it.
Outcome convert(const ReadFn& rd, const WriteFn& wr);

// The same, for an input whose first buffer the caller has already read
// into b.in with read_full (first, its result), so that an input that
// cannot be read is known before the output is touched.
Outcome convert(Buffers& b, Filled first, const ReadFn& rd, const WriteFn& wr);

}  // namespace byte2int
