// Batches of read-modify-writes of the EGA frame buffer (egarmw).
#include "platform/ega.h"
#include "platform/pc.h"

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

void viabus(Ega& e, const Rmw& op) {
    const uint8_t r = egabus(e, op.off, EgaOp::read, 0);
    egabus(e, op.off, EgaOp::write, static_cast<uint8_t>((r & op.keep) ^ op.flip));
}

}  // namespace

void egarmw(Ega& e, const Rmw* ops, int n) {
    if (n <= 0) return;
    const int last = n - 1;
    if (!direct(e)) {
        for (int i = 0; i < last; ++i) viabus(e, ops[i]);
        viabus(e, ops[last]);
        return;
    }
    // The latches each read loads are overwritten by the next read, so
    // only the last access needs them: it goes through egabus. Before it,
    // a run of accesses to one offset is one access: when the plane read
    // is one of those written, the second reads what the first wrote, and
    // the two combine; otherwise it reads what the first read, and only
    // the second one's write stays.
    const int readmap = e.gc[gcreadmap] & 3;
    const uint8_t* src = e.plane[readmap];
    const uint8_t mm = e.seq[seqmapmask];
    const bool chain = (mm >> readmap) & 1;
    uint8_t* dst[4];
    int nd = 0;
    for (int p = 0; p < 4; ++p)
        if (mm & (1 << p)) dst[nd++] = e.plane[p];
    auto store = [&](uint16_t off, uint8_t keep, uint8_t flip) {
        const uint8_t v = static_cast<uint8_t>((src[off] & keep) ^ flip);
        for (int k = 0; k < nd; ++k) dst[k][off] = v;
    };
    if (last > 0) {
        uint16_t off = ops[0].off;
        uint8_t keep = ops[0].keep, flip = ops[0].flip;
        for (int i = 1; i < last; ++i) {
            const Rmw& op = ops[i];
            if (op.off != off) {
                store(off, keep, flip);
                off = op.off;
                keep = op.keep;
                flip = op.flip;
            } else if (chain) {
                keep = static_cast<uint8_t>(keep & op.keep);
                flip = static_cast<uint8_t>((flip & op.keep) ^ op.flip);
            } else {
                keep = op.keep;
                flip = op.flip;
            }
        }
        store(off, keep, flip);
    }
    viabus(e, ops[last]);
}

}  // namespace tarvo
