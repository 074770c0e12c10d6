// The pair-to-sample conversion and its streaming through the buffers, fed
// by in-memory transfer routines that move data in awkward pieces.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "convert.h"
#include "expected.h"

namespace byte2int {
namespace {

using testdata::Bytes;
using testdata::expected;

TEST(Encode, PairsGiveScaledRecentredSamplesLowByteFirst)
{
    struct Case {
        uint8_t b1, b2;
        int16_t sample;
        uint8_t lo, hi;
    };
    const Case cases[] = {
        {0x80, 0x00, 0, 0x00, 0x00},     // the zero line
        {0x00, 0x00, -4096, 0x00, 0xF0}, // lowest code
        {0xFF, 0x12, 4064, 0xE0, 0x0F},  // highest code
        {0x7F, 0xFF, -32, 0xE0, 0xFF},   // one step below zero
        {0x81, 0x80, 32, 0x20, 0x00},    // one step above zero
        {0x01, 0x55, -4064, 0x20, 0xF0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("b1 " + std::to_string(c.b1));
        EXPECT_EQ(sample_of(c.b1), c.sample);
        const uint8_t pair[2] = {c.b1, c.b2};
        uint8_t out[2] = {0xAA, 0xAA};
        encode(pair, 1, out);
        EXPECT_EQ(out[0], c.lo);
        EXPECT_EQ(out[1], c.hi);
    }
}

TEST(Encode, SecondByteOfAPairIsIgnored)
{
    for (int b2 = 0; b2 < 256; ++b2) {
        const uint8_t pairs[4] = {0x90, static_cast<uint8_t>(b2), 0x10, static_cast<uint8_t>(255 - b2)};
        uint8_t out[4] = {};
        encode(pairs, 2, out);
        const uint8_t want[4] = {0x00, 0x02, 0x00, 0xF2};  // 512 and -3584
        ASSERT_EQ(Bytes(out, out + 4), Bytes(want, want + 4)) << "b2 " << b2;
    }
}

// An input held in memory, handed out in pieces whose sizes cycle through
// a pattern; a piece of -1 is a read interrupted by a signal.
struct Source {
    Bytes data;
    std::vector<long> pieces;  // empty: as much as asked
    std::size_t pos = 0;
    std::size_t call = 0;
    bool ended = false;
    int reads_after_end = 0;
    std::size_t fail_at = SIZE_MAX;  // a read from this position fails with EIO

    long read(uint8_t* buf, std::size_t n)
    {
        if (ended)
            ++reads_after_end;
        long want = pieces.empty() ? static_cast<long>(n) : pieces[call++ % pieces.size()];
        if (want < 0) {
            errno = EINTR;
            return -1;
        }
        if (pos >= fail_at) {
            errno = EIO;
            return -1;
        }
        std::size_t k = std::min({static_cast<std::size_t>(want), n, data.size() - pos, fail_at - pos});
        std::copy_n(data.begin() + static_cast<long>(pos), k, buf);
        pos += k;
        if (k == 0)
            ended = true;
        return static_cast<long>(k);
    }
};

// An output held in memory that takes pieces of cycling sizes; a piece of
// -1 is an interrupted write, 0 a write that moves nothing.
struct Sink {
    Bytes data;
    std::vector<long> pieces;
    std::size_t call = 0;
    std::size_t room = SIZE_MAX;  // writes beyond this fail with ENOSPC

    long write(const uint8_t* buf, std::size_t n)
    {
        long want = pieces.empty() ? static_cast<long>(n) : pieces[call++ % pieces.size()];
        if (want < 0) {
            errno = EINTR;
            return -1;
        }
        if (data.size() >= room) {
            errno = ENOSPC;
            return -1;
        }
        std::size_t k = std::min({static_cast<std::size_t>(want), n, room - data.size()});
        data.insert(data.end(), buf, buf + k);
        return static_cast<long>(k);
    }
};

Outcome run(Source& src, Sink& dst)
{
    return convert([&](uint8_t* b, std::size_t n) { return src.read(b, n); },
                   [&](const uint8_t* b, std::size_t n) { return dst.write(b, n); });
}

Bytes recording(std::size_t n)
{
    Bytes b(n);
    uint32_t x = 12345;
    for (auto& v : b) {
        x = x * 1103515245u + 12345u;
        v = static_cast<uint8_t>(x >> 16);
    }
    return b;
}

TEST(Convert, WholeInputWhateverTheTransferSizes)
{
    const std::size_t lengths[] = {0, 1, 2, 3, 1000, 1001, 16383, 16384, 16385, 16386, 32768, 40001};
    const std::vector<long> read_patterns[] = {{}, {1}, {3, -1, 1, 8191, 2, 16384, 5}};
    const std::vector<long> write_patterns[] = {{}, {1, -1}, {7, 4096, 3}};
    for (const std::size_t len : lengths)
        for (std::size_t r = 0; r < std::size(read_patterns); ++r)
            for (std::size_t w = 0; w < std::size(write_patterns); ++w) {
                SCOPED_TRACE("length " + std::to_string(len) + ", read pattern " + std::to_string(r) +
                             ", write pattern " + std::to_string(w));
                Source src{recording(len), read_patterns[r]};
                Sink dst{{}, write_patterns[w]};
                const Outcome o = run(src, dst);
                EXPECT_EQ(o.fault, Fault::none);
                EXPECT_EQ(o.samples, len / 2);
                EXPECT_EQ(dst.data, expected(src.data));
                EXPECT_EQ(src.reads_after_end, 0);
            }
}

TEST(Convert, StopsAtTheFirstFailedTransfer)
{
    struct Case {
        const char* label;
        std::size_t length;
        std::size_t read_fails_at;  // SIZE_MAX: never
        std::size_t room;           // SIZE_MAX: unlimited
        std::vector<long> write_pieces;
        Fault fault;
        int err;
        std::size_t written;  // output bytes kept
    };
    const Case cases[] = {
        {"read fails at once", 1000, 0, SIZE_MAX, {}, Fault::read, EIO, 0},
        // Every whole pair read before the failure is still written.
        {"read fails in the second buffer", 40000, 20001, SIZE_MAX, {}, Fault::read, EIO, 20000},
        {"read fails after a full buffer", 40000, 16384, SIZE_MAX, {}, Fault::read, EIO, 16384},
        {"no room for the first buffer", 1000, SIZE_MAX, 0, {}, Fault::write, ENOSPC, 0},
        {"room runs out in the second buffer", 40000, SIZE_MAX, 20000, {}, Fault::write, ENOSPC, 20000},
        {"write moves nothing", 1000, SIZE_MAX, SIZE_MAX, {0}, Fault::write, EIO, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Source src{recording(c.length), {}};
        src.fail_at = c.read_fails_at;
        Sink dst{{}, c.write_pieces};
        dst.room = c.room;
        const Outcome o = run(src, dst);
        EXPECT_EQ(o.fault, c.fault);
        EXPECT_EQ(o.err, c.err);
        ASSERT_EQ(dst.data.size(), c.written);
        Bytes want = expected(src.data);
        want.resize(c.written);
        EXPECT_EQ(dst.data, want);
        if (c.fault == Fault::read) {
            EXPECT_EQ(o.samples, c.written / 2);
        }
    }
}

}  // namespace
}  // namespace byte2int
