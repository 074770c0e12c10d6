/*
 * Streams the input through two fixed buffers: fill, encode, write, and again until a fill comes
 * up short. read_full and write_all absorb partial and interrupted transfers, so convert meets
 * only full buffers, the end or a real failure. Failures travel as errno, copied into the result
 * at once.
 */
#include "convert.h"

#include <cerrno>

namespace byte2int {

void encode(const uint8_t* pairs, std::size_t count, uint8_t* out)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned, so that the bytes are the two's complement pattern: input 0 gives -4096,
        // 0xF000, stored as 00 F0.
        const auto s = static_cast<uint16_t>(sample_of(pairs[2 * i]));
        out[2 * i] = static_cast<uint8_t>(s & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>(s >> 8);
    }
}

Filled read_full(const ReadFn& rd, uint8_t* buf, std::size_t n)
{
    Filled f;
    while (f.got < n) {
        const long r = rd(buf + f.got, n - f.got);
        if (r == 0)
            break;
        if (r < 0) {
            if (errno == EINTR)
                continue;
            f.err = errno;
            break;
        }
        f.got += static_cast<std::size_t>(r);
    }
    return f;
}

bool write_all(const WriteFn& wr, const uint8_t* buf, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        const long w = wr(buf + done, n - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return false;
        if (w == 0) {
            // A write that moves nothing would otherwise be retried forever.
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    return true;
}

Outcome convert(const ReadFn& rd, const WriteFn& wr)
{
    Buffers b;
    const Filled first = read_full(rd, b.in, buffer_bytes);
    return convert(b, first, rd, wr);
}

Outcome convert(Buffers& b, Filled first, const ReadFn& rd, const WriteFn& wr)
{
    Outcome o;
    for (Filled f = first;; f = read_full(rd, b.in, buffer_bytes)) {
        // Only the last buffer of the input can hold an odd count; its final
        // byte has no partner.
        const std::size_t pairs = f.got / 2;
        encode(b.in, pairs, b.out);
        if (!write_all(wr, b.out, 2 * pairs)) {
            o.fault = Fault::write;
            o.err = errno;
            return o;
        }
        o.samples += pairs;
        // Must come before the short-count test, which would take a failed read for the normal end
        // of the input.
        if (f.err != 0) {
            o.fault = Fault::read;
            o.err = f.err;
            return o;
        }
        // An input of exactly 16384 bytes needs a second pass with zero pairs, where write_all
        // succeeds without calling wr.
        if (f.got < buffer_bytes)
            return o;
    }
}

}  // namespace byte2int
