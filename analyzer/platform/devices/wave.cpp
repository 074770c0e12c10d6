/*
 * Finds the 16-bit samples of a RIFF/WAVE file and reads byte ranges at given offsets. wavhdr
 * walks the chunk list through rdat, fills the Wave as it goes and answers with an Hdr, which
 * wavwhy turns into words for a message. Channels and rate are set at the "fmt " chunk, start and
 * end only at the data chunk, so the Wave is complete only when the answer is pcm16.
 */
#include "platform/devices/wave.h"

#include <cerrno>
#include <unistd.h>

namespace tarvo {

namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
    // Each byte is widened before its shift: as a plain int, a top byte of 80h or more shifted by
    // 24 would reach the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
bool tag(const uint8_t* p, const char* four) {
    return p[0] == four[0] && p[1] == four[1] && p[2] == four[2] && p[3] == four[3];
}

}  // namespace

bool rdat(int fd, int64_t off, uint8_t* buf, size_t len, size_t& got) {
    got = 0;
    while (got < len) {
        // pread may give fewer bytes than asked, so the loop goes on from off + got; it leaves the
        // descriptor's own position alone.
        const ssize_t r = ::pread(fd, buf + got, len - got, static_cast<off_t>(off + got));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // The end of the file still counts as success, so callers must compare got with what they
        // asked for.
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return true;
}

Hdr wavhdr(int fd, int64_t size, Wave& w) {
    uint8_t riff[12];
    size_t got = 0;
    if (!rdat(fd, 0, riff, sizeof riff, got) || got < sizeof riff) return Hdr::none;
    if (!tag(riff, "RIFF") || !tag(riff + 8, "WAVE")) return Hdr::none;
    bool fmt = false;
    int64_t off = 12;
    // The data chunk may be chunk wavchk (counted from 0): wavchk before it.
    for (int k = 0; off + 8 <= size; ++k) {
        uint8_t head[8];
        if (!rdat(fd, off, head, sizeof head, got)) return Hdr::unread;
        if (got < sizeof head) return Hdr::cut;  // the file shrank meanwhile
        const uint32_t len = le32(head + 4);
        if (tag(head, "data")) {
            if (!fmt) return Hdr::order;
            w.start = off + 8;
            // The sum is made in 64 bits, so a huge length cannot wrap: start 44 and length 1000
            // in a file of 544 bytes give end 544.
            w.end = w.start + len < size ? w.start + len : size;
            return Hdr::pcm16;
        }
        if (k == wavchk) return Hdr::chunks;
        if (tag(head, "fmt ")) {
            uint8_t f[40] = {};
            if (len < 16) return Hdr::format;  // no field of the bits
            const size_t want = len < sizeof f ? len : sizeof f;
            if (!rdat(fd, off + 8, f, want, got)) return Hdr::unread;
            if (got < want) return Hdr::cut;
            uint16_t form = le16(f);
            // The extensible form keeps its real format code at byte 24; a chunk under 40 bytes
            // yields 0, which the PCM test below refuses.
            if (form == 0xFFFE) form = want >= 40 ? le16(f + 24) : 0;  // the sub-format
            const uint16_t chans = le16(f + 2);
            const uint16_t align = le16(f + 12);
            const uint16_t bits = le16(f + 14);
            if (form != 1 || bits != 16) return Hdr::format;
            if (chans < 1 || chans > wavchn) return Hdr::chans;
            if (align != 2 * chans) return Hdr::align;
            w.chans = static_cast<int16_t>(chans);
            w.rate = le32(f + 4);
            fmt = true;
        }
        // A chunk of length 5 at offset 12 puts the next at 12 + 8 + 5 + 1 = 26.
        off += 8 + static_cast<int64_t>(len) + (len & 1);  // chunks are padded to even sizes
    }
    return Hdr::cut;
}

const char* wavwhy(Hdr h) {
    switch (h) {
    case Hdr::none:
    case Hdr::pcm16: return "";
    case Hdr::cut: return "a WAVE file whose header is cut short (the file ends before its data chunk)";
    case Hdr::order: return "a WAVE file whose data chunk comes before its \"fmt \" chunk";
    case Hdr::chunks: return "a WAVE file with more than 64 chunks before its data chunk";
    case Hdr::format: return "a WAVE file, but not of 16-bit PCM samples";
    case Hdr::chans: return "a WAVE file of 16-bit PCM, but not of 1 to 8 channels";
    case Hdr::align: return "a WAVE file whose block align is not 2 bytes a channel";
    case Hdr::unread: return "a WAVE file whose header cannot be read";
    }
    return "";
}

}  // namespace tarvo
