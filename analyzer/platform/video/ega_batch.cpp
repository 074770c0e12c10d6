// Batches of read-modify-writes of the EGA frame buffer (egarmw).
#include "platform/video/ega.h"
#include "platform/video/rmws.h"

namespace tarvo {

namespace {

// The state in which a read answers plane Read Map and a write stores its
// data unchanged in every plane of the Map Mask: read mode 0, write mode
// 0, function replace with rotate count 0, Set/Reset enabled in none of
// the planes written, Bit Mask FFh. The other bits of those registers do
// not take part in an access.
bool direct(const Ega& e) {
    return (e.gc[gcmode] & (gcreadcmp | 3)) == 0 && (e.gc[gcfunc] & 0x1F) == 0 &&
           (e.gc[gcenable] & e.seq[seqmapmask] & 0x0F) == 0 && e.gc[gcbitmask] == 0xFF;
}

void viabus(Ega& e, const Rmws& b, int i) {
    const uint8_t r = egabus(e, b.off[i], EgaOp::read, 0);
    egabus(e, b.off[i], EgaOp::write, static_cast<uint8_t>((r & b.keep[i]) ^ b.flip[i]));
}

}  // namespace

void egarmw(Ega& e, const Rmws& b) {
    if (b.n <= 0) return;
    const int last = b.n - 1;
    if (!direct(e)) {
        for (int i = 0; i <= last; ++i) viabus(e, b, i);
        return;
    }
    // The latches each read loads are overwritten by the next read, so
    // only the last access needs them: it goes through egabus. With no
    // plane written (Map Mask 0) the others change nothing at all.
    const uint16_t* offs = b.off;
    const uint8_t* keep = b.keep;
    const uint8_t* flip = b.flip;
    const uint8_t* src = e.plane[e.gc[gcreadmap] & 3];
    const uint8_t mm = e.seq[seqmapmask];
    uint8_t* dst[4];
    int nd = 0;
    for (int p = 0; p < 4; ++p)
        if (mm & (1 << p)) dst[nd++] = e.plane[p];
    // Each write is stamped as egabus stamps it.
    uint64_t* stamp = e.stamp;
    uint64_t w = e.writes;
    if (nd == 1) {
        uint8_t* d = dst[0];
        for (int i = 0; i < last; ++i) {
            const uint16_t off = offs[i];
            d[off] = static_cast<uint8_t>((src[off] & keep[i]) ^ flip[i]);
            stamp[off / egarow] = ++w;
        }
    } else if (nd > 1) {
        for (int i = 0; i < last; ++i) {
            const uint16_t off = offs[i];
            const uint8_t v = static_cast<uint8_t>((src[off] & keep[i]) ^ flip[i]);
            for (int k = 0; k < nd; ++k) dst[k][off] = v;
            stamp[off / egarow] = ++w;
        }
    }
    e.writes = w;
    viabus(e, b, last);
}

}  // namespace tarvo
