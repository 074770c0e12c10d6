// The EGA: Sequencer, Graphics Controller and Attribute Controller
// registers, the four latches and the four 64 KB bit planes behind the
// frame buffer at A000h.
#pragma once

#include <bit>
#include <cstdint>

namespace tarvo {

struct Rmws;
struct ScreenImage;

// The eight pixels of one byte of a bit plane (bit 7 the leftmost) as
// eight bytes in memory order, leftmost first: 1 where the bit is set,
// else 0. Rendering combines them a whole byte of pixels at a time.
struct Bitrow {
    uint64_t px[256] = {};
};

constexpr Bitrow makebitrow()
{
    Bitrow t;
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i) {
            const int shift = std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i);
            t.px[b] |= static_cast<uint64_t>((b >> (7 - i)) & 1) << shift;
        }
    return t;
}

inline constexpr Bitrow bitrow = makebitrow();

// Sequencer registers (index port 3C4h, data 3C5h).
enum Seqreg : uint8_t {
    seqreset = 0,    // synchronous / asynchronous reset
    seqclock = 1,    // clocking mode
    seqmapmask = 2,  // Map Mask: bit p lets writes change plane p
    seqcharmap = 3,  // character map select
    seqmemmode = 4,  // memory mode
    seqcount
};

// Graphics Controller registers (index port 3CEh, data 3CFh).
enum Gcreg : uint8_t {
    gcsetreset = 0,  // Set/Reset: bit p is the value written to plane p
    gcenable = 1,    // Enable Set/Reset: bit p writes Set/Reset bit p, not the data
    gccompare = 2,   // Colour Compare, for read mode 1
    gcfunc = 3,      // bits 0-2 rotate count, bits 3-4 Function Select (gcfn...)
    gcreadmap = 4,   // Read Map Select: plane returned by read mode 0 (bits 0-1)
    gcmode = 5,      // bits 0-1 write mode, bit 3 read mode 1
    gcmisc = 6,      // miscellaneous (memory map, graphics/text)
    gcdontcare = 7,  // Colour Don't Care: bit p set = plane p takes part in the compare
    gcbitmask = 8,   // Bit Mask: bits cleared keep the latch's bit
    gccount
};

// Function Select values (bits 3-4 of gcfunc).
enum : uint8_t {
    gcfnreplace = 0x00,
    gcfnand = 0x08,
    gcfnor = 0x10,
    gcfnxor = 0x18,
};
enum : uint8_t {
    gcreadcmp = 0x08,  // gcmode bit 3: read mode 1 (colour compare)
};

// Attribute Controller registers (port 3C0h: index and data alternate;
// reading 3DAh makes the next write an index).
enum Atreg : uint8_t {
    atpal = 0x00,       // 00h..0Fh: palette, pixel value -> 6-bit rgbRGB colour
    atmode = 0x10,      // mode control
    atoverscan = 0x11,  // border colour
    atplanes = 0x12,    // colour plane enable
    atpan = 0x13,       // horizontal panning
    atcount
};

enum : uint16_t {
    egaatport = 0x3C0,
    egamiscport = 0x3C2,   // miscellaneous output (write)
    egaseqidx = 0x3C4,
    egaseqdat = 0x3C5,
    egagcidx = 0x3CE,
    egagcdat = 0x3CF,
    egastatport = 0x3DA,   // input status 1 (colour), 3BAh in monochrome
    egamstatport = 0x3BA,
};

constexpr int egaplanesz = 65536;
constexpr int egarow = 80;  // bytes of a row of mode 10h, the span of one write stamp

struct Ega {
    uint8_t seqi = 0;
    uint8_t seq[seqcount] = {};
    uint8_t gci = 0;
    uint8_t gc[gccount] = {};
    bool atdata = false;  // false: the next 3C0h write is an index
    uint8_t ati = 0;
    uint8_t at[atcount] = {};
    uint8_t misc = 0;
    uint8_t status = 0;   // input status 1, toggled by every read
    uint8_t latch[4] = {};
    uint8_t plane[4][egaplanesz] = {};
    // Write stamps, for renderers that redraw only what changed: writes
    // counts the writes that reached a plane (Map Mask not 0), and
    // stamp[r] holds that count at the last one into bytes
    // egarow * r .. egarow * (r + 1) - 1, row r of mode 10h. egabus and
    // egarmw keep them; anything else that changes plane[] must stamp it too.
    uint64_t writes = 0;
    uint64_t stamp[(egaplanesz + egarow - 1) / egarow] = {};
};

enum class EgaOp : uint8_t { read, write };

// Every frame-buffer access at A000:off goes through here: a read loads
// the four latches and answers by the read mode; a write combines the data
// (rotated, or Set/Reset where enabled) with the latches by the function,
// the Bit Mask and the Map Mask. Returns the byte read (0 for a write).
uint8_t egabus(Ega& e, uint16_t off, EgaOp op, uint8_t data);

// The accesses of b at A000:off[i] in order, each an egabus read then a
// write of (byte read & keep[i]) ^ flip[i]; the planes and latches end up
// exactly as egabus leaves them. The usual state of trace drawing (read
// mode 0, write mode 0, replace without rotation, no Set/Reset in the
// planes written, Bit Mask FFh) takes a direct path; every other state,
// and the last access of a batch (which leaves the latches), goes
// through egabus.
void egarmw(Ega& e, const Rmws& b);

// Ports 3C0h..3CFh and 3DAh/3BAh; other ports are not the EGA's.
bool egaport(uint16_t port);
void egaout(Ega& e, uint16_t port, uint8_t value);
uint8_t egain(Ega& e, uint16_t port);

// Colour 0xRRGGBB of a 6-bit rgbRGB value: each channel is 55h for its
// secondary (lower-case) bit plus AAh for its primary bit.
uint32_t egargb(uint8_t c);

// Mode 10h as the monitor shows it: 640 x 350, pixel values and the
// attribute palette's colours. When img was last rendered from e, only the
// rows written since (by the stamps) are drawn again.
void egarender(const Ega& e, ScreenImage& img);

}  // namespace tarvo
