/*
 * Models the EGA's registers and planes as a program reaches them, and draws the planes as an
 * image. egaout stores the register values that egabus consults on each access. A read fills the
 * latches and a later write merges its data with them, so a program that wants to keep old bits
 * must read the same offset first. A write that can reach a plane stamps its row, and egarender
 * uses the stamps to redraw only what changed.
 */
#include "platform/video/ega.h"

#include <cstring>

#include "platform/video/screen.h"

namespace tarvo {

namespace {

uint8_t ror(uint8_t v, int n) {
    n &= 7;
    // Masking the left shift makes n = 0 give v | v, which is v; 01h rotated by 1 gives 80h.
    return static_cast<uint8_t>((v >> n) | (v << ((8 - n) & 7)));
}

uint8_t combine(const Ega& e, uint8_t v, uint8_t latch) {
    switch (e.gc[gcfunc] & 0x18) {
    case gcfnand: return static_cast<uint8_t>(v & latch);
    case gcfnor: return static_cast<uint8_t>(v | latch);
    case gcfnxor: return static_cast<uint8_t>(v ^ latch);
    default: return v;
    }
}

}  // namespace

uint8_t egabus(Ega& e, uint16_t off, EgaOp op, uint8_t data) {
    if (op == EgaOp::read) {
        for (int p = 0; p < 4; ++p) e.latch[p] = e.plane[p][off];
        if (!(e.gc[gcmode] & gcreadcmp)) return e.latch[e.gc[gcreadmap] & 3];
        // Read mode 1: bit set where every plane that takes part matches
        // its Colour Compare bit.
        uint8_t match = 0xFF;
        for (int p = 0; p < 4; ++p) {
            if (!(e.gc[gcdontcare] & (1 << p))) continue;
            uint8_t want = (e.gc[gccompare] & (1 << p)) ? 0xFF : 0x00;
            // The exclusive-or has a 1 where the pixel differs, so a plane can only remove
            // matches; with no plane taking part the answer stays FFh.
            match = static_cast<uint8_t>(match & ~(e.latch[p] ^ want));
        }
        return match;
    }

    if (e.seq[seqmapmask] & 0x0F) e.stamp[off / egarow] = ++e.writes;
    const int wmode = e.gc[gcmode] & 3;
    const uint8_t mask = e.gc[gcbitmask];
    const uint8_t rot = ror(data, e.gc[gcfunc] & 7);
    for (int p = 0; p < 4; ++p) {
        if (!(e.seq[seqmapmask] & (1 << p))) continue;
        uint8_t v;
        if (wmode == 1) {
            e.plane[p][off] = e.latch[p];
            continue;
        } else if (wmode == 2) {
            v = (data & (1 << p)) ? 0xFF : 0x00;
        } else if (e.gc[gcenable] & (1 << p)) {
            v = (e.gc[gcsetreset] & (1 << p)) ? 0xFF : 0x00;
        } else {
            v = rot;
        }
        v = combine(e, v, e.latch[p]);
        e.plane[p][off] = static_cast<uint8_t>((v & mask) | (e.latch[p] & ~mask));
    }
    return 0;
}

bool egaport(uint16_t port) {
    return (port >= egaatport && port <= egagcdat) || port == egastatport || port == egamstatport;
}

void egaout(Ega& e, uint16_t port, uint8_t value) {
    switch (port) {
    case egaatport:
        if (!e.atdata) {
            e.ati = value & 0x1F;
        } else if (e.ati < atcount) {
            e.at[e.ati] = value & (e.ati < atmode || e.ati == atoverscan ? 0x3F : 0xFF);
        }
        // The turn passes even when the index names no register, so index and data writes stay
        // paired.
        e.atdata = !e.atdata;
        break;
    case egamiscport: e.misc = value; break;
    case egaseqidx: e.seqi = value; break;
    case egaseqdat:
        if (e.seqi < seqcount) e.seq[e.seqi] = value;
        break;
    case egagcidx: e.gci = value; break;
    case egagcdat:
        if (e.gci < gccount) e.gc[e.gci] = value;
        break;
    default: break;
    }
}

uint8_t egain(Ega& e, uint16_t port) {
    switch (port) {
    case egaseqidx: return e.seqi;
    case egaseqdat: return e.seqi < seqcount ? e.seq[e.seqi] : 0xFF;
    case egagcidx: return e.gci;
    case egagcdat: return e.gci < gccount ? e.gc[e.gci] : 0xFF;
    case egastatport:
    case egamstatport:
        // Display enable (bit 0) and vertical retrace (bit 3) alternate so
        // that a program waiting for either one sees it come.
        e.atdata = false;
        e.status ^= 0x09;
        return e.status;
    default: return 0xFF;
    }
}

uint32_t egargb(uint8_t c) {
    auto chan = [c](int primary, int secondary) {
        return static_cast<uint32_t>(((c >> primary) & 1) * 0xAA + ((c >> secondary) & 1) * 0x55);
    };
    // For 20 (14h), bits 2 and 4 are set: red gets AAh, green 55h and blue 0, which is the brown
    // AA5500h.
    return chan(2, 5) << 16 | chan(1, 4) << 8 | chan(0, 3);
}

void egarender(const Ega& e, ScreenImage& img) {
    // Rows can be skipped only if the pixels came from this same Ega at this size. The palette is
    // reloaded on every call, so a colour change alone needs no row drawn again.
    const bool all = img.from != &e || img.width != 640 || img.height != 350;
    img.width = 640;
    img.height = 350;
    for (int i = 0; i < 16; ++i) img.rgb[i] = egargb(e.at[atpal + i]);
    const uint64_t draw = nextdraw();
    for (int y = 0; y < 350; ++y) {
        if (!all && e.stamp[y] <= img.writes) continue;
        const int first = 80 * y, last = first + 79;
        img.drawn[y] = draw;
        uint8_t* out = img.pixels + 640 * y;
        for (int off = first; off <= last; ++off, out += 8) {
            // Each byte of a table entry is 0 or 1, so shifts up to 3 stay inside it: a pixel set
            // in planes 0 and 2 gets value 5.
            const uint64_t px = bitrow.px[e.plane[0][off]] | bitrow.px[e.plane[1][off]] << 1 |
                                bitrow.px[e.plane[2][off]] << 2 | bitrow.px[e.plane[3][off]] << 3;
            std::memcpy(out, &px, 8);
        }
    }
    img.from = &e;
    img.writes = e.writes;
}

}  // namespace tarvo
