#include "platform/devices/wave.h"

#include <cerrno>
#include <unistd.h>

namespace tarvo {

namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
bool tag(const uint8_t* p, const char* four) {
    return p[0] == four[0] && p[1] == four[1] && p[2] == four[2] && p[3] == four[3];
}

constexpr int maxchk = 64;  // chunks looked at before the data chunk

}  // namespace

bool rdat(int fd, int64_t off, uint8_t* buf, size_t len, size_t& got) {
    got = 0;
    while (got < len) {
        const ssize_t r = ::pread(fd, buf + got, len - got, static_cast<off_t>(off + got));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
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
    for (int k = 0; k < maxchk && off + 8 <= size; ++k) {
        uint8_t head[8];
        if (!rdat(fd, off, head, sizeof head, got) || got < sizeof head) return Hdr::other;
        const uint32_t len = le32(head + 4);
        if (tag(head, "fmt ")) {
            uint8_t f[40] = {};
            if (len < 16) return Hdr::other;
            const size_t want = len < sizeof f ? len : sizeof f;
            if (!rdat(fd, off + 8, f, want, got) || got < want) return Hdr::other;
            uint16_t form = le16(f);
            if (form == 0xFFFE) form = want >= 40 ? le16(f + 24) : 0;  // the sub-format
            const uint16_t chans = le16(f + 2);
            const uint32_t rate = le32(f + 4);
            const uint16_t align = le16(f + 12);
            const uint16_t bits = le16(f + 14);
            if (form != 1 || bits != 16 || chans < 1 || chans > wavchn || align != 2 * chans ||
                rate < 1 || rate > 0x7FFFFFFF)
                return Hdr::other;
            w.chans = static_cast<int16_t>(chans);
            w.rate = static_cast<int32_t>(rate);
            fmt = true;
        } else if (tag(head, "data")) {
            if (!fmt) return Hdr::other;
            w.start = off + 8;
            w.end = w.start + len < size ? w.start + len : size;
            return Hdr::pcm16;
        }
        off += 8 + static_cast<int64_t>(len) + (len & 1);  // chunks are padded to even sizes
    }
    return Hdr::other;
}

}  // namespace tarvo
