#include "sources/int_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "config/report/error_box.h"
#include "display/video.h"
#include "platform/pc.h"
#include "sources/data_file.h"

namespace tarvo {

namespace {

// Bytes of d from position pos, at most want, cut at the end of the data;
// false on a read error, with got the bytes read before it.
bool rdblk(Datfil& d, int64_t pos, size_t want, size_t& got) {
    got = 0;
    if (d.fd < 0) {
        std::snprintf(d.why, sizeof d.why, "not open");
        return false;
    }
    if (d.end >= 0) {
        const int64_t left = d.end - d.start - pos;
        if (left <= 0) return true;
        if (static_cast<int64_t>(want) > left) want = static_cast<size_t>(left);
    }
    if (rdat(d.fd, d.start + pos, d.raw, want, got)) return true;
    std::snprintf(d.why, sizeof d.why, "%s", std::strerror(errno));
    return false;
}

// The first channel of the whole frames of d.raw into samples, zeros from
// there up to n; the number of whole frames. A WAVE file's samples are of
// the full 16-bit scale and are scaled into the transform's range as the
// board scales its feed; a headerless file's are taken as they are.
int unpack(const Datfil& d, size_t got, int n, int16_t* samples) {
    const size_t frame = 2 * static_cast<size_t>(d.chans);
    const int whole = static_cast<int>(got / frame);
    for (int i = 0; i < whole; ++i) {
        const uint8_t* p = d.raw + static_cast<size_t>(i) * frame;
        const auto s = static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
        samples[i] = d.wav ? tarvo_scale(s) : s;
    }
    std::memset(samples + whole, 0, sizeof(int16_t) * static_cast<size_t>(n - whole));
    return whole;
}

}  // namespace

void intsig(Datfil& d, Video& v, int16_t n, int16_t* samples) {
    if (n <= 0) return;
    const int len = n > 1024 ? 1024 : n;
    const size_t want = static_cast<size_t>(len) * 2 * static_cast<size_t>(d.chans);
    size_t got = 0;
    int64_t from = d.pos;
    bool ok = rdblk(d, from, want, got);
    if (ok && got < want) {  // met the end: the block comes from the start
        from = 0;
        ok = rdblk(d, from, want, got);
    }
    const int whole = unpack(d, got, len, samples);
    // After a block from a file shorter than one, the position stands at
    // its end, so the next frame starts again from the top.
    d.pos = from + static_cast<int64_t>(whole) * 2 * d.chans;
    if (!ok) {
        connote(*v.pc, datnote(d));
        errbox(v, "Problem reading input data file");
    }
}

}  // namespace tarvo
