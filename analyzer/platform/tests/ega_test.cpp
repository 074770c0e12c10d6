// The EGA's frame-buffer access routine against truth tables: latches,
// write mode 0 with Set/Reset, the functions, Bit Mask and Map Mask, Read
// Map Select, read mode 1 with Colour Compare and Don't Care.
#include <gtest/gtest.h>

#include <memory>

#include "platform/video/ega.h"

namespace tarvo {
namespace {

// Each test pokes registers straight into seq and gc, drives one bus cycle or more through egabus,
// and then looks at plane and latch directly. SetUp opens the map mask, bit mask and Don't Care,
// so a test changes just the registers it is about. Since writes combine the CPU byte with the
// latches, a test that depends on old screen data has to do a read first. The port and colour
// tests at the end need no fixture: they go through egaout, egain and egargb.
struct EgaTest : ::testing::Test {
    std::unique_ptr<Ega> e = std::make_unique<Ega>();
    void SetUp() override {
        e->seq[seqmapmask] = 0x0F;
        e->gc[gcbitmask] = 0xFF;
        e->gc[gcdontcare] = 0x0F;
    }
    // Fills the planes behind the bus routine's back: the latches stay as they were and no mask
    // applies, whatever the registers hold from an earlier case.
    void planes(uint16_t off, uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
        e->plane[0][off] = p0;
        e->plane[1][off] = p1;
        e->plane[2][off] = p2;
        e->plane[3][off] = p3;
    }
};

TEST_F(EgaTest, ReadLoadsAllLatchesAndAnswersTheReadMapPlane) {
    planes(100, 0x11, 0x22, 0x44, 0x88);
    for (uint8_t map = 0; map < 4; ++map) {
        SCOPED_TRACE(map);
        // Read Map Select picks only the byte returned; the four latches must come out the same
        // for each value of it.
        e->gc[gcreadmap] = map;
        EXPECT_EQ(egabus(*e, 100, EgaOp::read, 0), e->plane[map][100]);
        EXPECT_EQ(e->latch[0], 0x11);
        EXPECT_EQ(e->latch[1], 0x22);
        EXPECT_EQ(e->latch[2], 0x44);
        EXPECT_EQ(e->latch[3], 0x88);
    }
}

// Write mode 0: one data byte against latches 0F0Fh... in each plane.
TEST_F(EgaTest, WriteModeZeroTruthTable) {
    struct Case {
        const char* what;
        uint8_t func, enable, setreset, mapmask, bitmask, data;
        uint8_t want[4];  // planes after the write; latch of every plane 3Ch
    };
    // With latch 3Ch, "and" gives A5h & 3Ch = 24h. Enable Ah with Set/Reset 2h forces planes 1 and
    // 3 to FFh and 00h, while 0 and 2 take the CPU byte. Bit mask F0h gives (A5h & F0h) | (3Ch &
    // 0Fh) = ACh.
    const Case cases[] = {
        {"replace", gcfnreplace, 0x0, 0x0, 0xF, 0xFF, 0xA5, {0xA5, 0xA5, 0xA5, 0xA5}},
        {"and", gcfnand, 0x0, 0x0, 0xF, 0xFF, 0xA5, {0x24, 0x24, 0x24, 0x24}},
        {"or", gcfnor, 0x0, 0x0, 0xF, 0xFF, 0xA5, {0xBD, 0xBD, 0xBD, 0xBD}},
        {"xor", gcfnxor, 0x0, 0x0, 0xF, 0xFF, 0xA5, {0x99, 0x99, 0x99, 0x99}},
        {"map mask 0101b", gcfnreplace, 0x0, 0x0, 0x5, 0xFF, 0xA5, {0xA5, 0x00, 0xA5, 0x00}},
        {"xor in planes 0, 2, 3", gcfnxor, 0x0, 0x0, 0xD, 0xFF, 0xFF, {0xC3, 0x00, 0xC3, 0xC3}},
        {"set/reset enabled, reset", gcfnreplace, 0xF, 0x0, 0xF, 0xFF, 0xA5, {0x00, 0x00, 0x00, 0x00}},
        {"set/reset enabled, set", gcfnreplace, 0xF, 0xF, 0xF, 0xFF, 0xA5, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"set/reset in planes 1, 3 only", gcfnreplace, 0xA, 0x2, 0xF, 0xFF, 0xA5, {0xA5, 0xFF, 0xA5, 0x00}},
        {"opaque text colour 5", gcfnreplace, 0xA, 0x0, 0xF, 0xFF, 0x18, {0x18, 0x00, 0x18, 0x00}},
        {"bit mask keeps latch bits", gcfnreplace, 0x0, 0x0, 0xF, 0xF0, 0xA5, {0xAC, 0xAC, 0xAC, 0xAC}},
        {"set with bit mask", gcfnreplace, 0xF, 0xF, 0xF, 0x81, 0x00, {0xBD, 0xBD, 0xBD, 0xBD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Offset 7 is the source of the latches and offset 8 the target. The target is cleared for
        // every case, so a plane shut off by the map mask must still read 00h.
        planes(7, 0x3C, 0x3C, 0x3C, 0x3C);
        planes(8, 0x00, 0x00, 0x00, 0x00);
        (void)egabus(*e, 7, EgaOp::read, 0);
        e->gc[gcfunc] = c.func;
        e->gc[gcenable] = c.enable;
        e->gc[gcsetreset] = c.setreset;
        e->seq[seqmapmask] = c.mapmask;
        e->gc[gcbitmask] = c.bitmask;
        // Written to a different address: the result comes from the latches,
        // not from what the target byte held.
        egabus(*e, 8, EgaOp::write, c.data);
        for (int p = 0; p < 4; ++p) {
            SCOPED_TRACE(p);
            uint8_t want = c.mapmask & (1 << p) ? c.want[p] : 0x00;
            EXPECT_EQ(e->plane[p][8], want);
        }
    }
}

TEST_F(EgaTest, XorDrawingTwiceRestoresThePlanes) {
    planes(50, 0x0F, 0x33, 0x55, 0xFF);
    e->gc[gcfunc] = gcfnxor;
    e->seq[seqmapmask] = 0x0D;
    // The read belongs inside the loop. In plane 0 the first pass makes 0Fh ^ 6Ch = 63h, and the
    // second must latch that 63h to get back to 0Fh; with the old latch it would write 63h again.
    // Plane 1 is outside map mask 0Dh and never changes.
    for (int pass = 0; pass < 2; ++pass) {
        (void)egabus(*e, 50, EgaOp::read, 0);
        egabus(*e, 50, EgaOp::write, 0x6C);
    }
    EXPECT_EQ(e->plane[0][50], 0x0F);
    EXPECT_EQ(e->plane[1][50], 0x33);
    EXPECT_EQ(e->plane[2][50], 0x55);
    EXPECT_EQ(e->plane[3][50], 0xFF);
}

TEST_F(EgaTest, RotateCountTurnsTheDataRight) {
    // The register holds the rotate count in its low bits next to the function. 81h turned right
    // by three is 30h: the low 1 comes round to bit 5 and the high 1 lands on bit 4.
    e->gc[gcfunc] = gcfnreplace | 3;
    egabus(*e, 1, EgaOp::write, 0x81);
    EXPECT_EQ(e->plane[0][1], 0x30);
}

TEST_F(EgaTest, WriteModeOneCopiesTheLatches) {
    planes(10, 0x12, 0x34, 0x56, 0x78);
    (void)egabus(*e, 10, EgaOp::read, 0);
    e->gc[gcmode] = 0x01;
    // FFh differs from all four latches, so a CPU byte that leaked into the result would show.
    egabus(*e, 20, EgaOp::write, 0xFF);
    EXPECT_EQ(e->plane[0][20], 0x12);
    EXPECT_EQ(e->plane[3][20], 0x78);
}

// Read mode 1: pixels across the byte (bit 7 first) have the values
// 0, 1, 2, 4, 8, 5, 15, 7.
TEST_F(EgaTest, ReadModeOneComparesColours) {
    // Read the constants as columns, plane 0 being the lowest bit of a pixel: bit 2 is 1, 0, 1, 0
    // down the planes, hence value 5.
    planes(30, 0b01000111, 0b00100011, 0b00010111, 0b00001010);
    e->gc[gcmode] = gcreadcmp;
    struct Case {
        uint8_t compare, dontcare, want;
    };
    // A set Don't Care bit makes its plane take part in the comparison; a clear one leaves it out.
    const Case cases[] = {
        {0x0, 0xF, 0b10000000},  // value 0
        {0x5, 0xF, 0b00000100},  // value 5
        {0xF, 0xF, 0b00000010},  // value 15
        {0x7, 0xF, 0b00000001},  // value 7
        {0x1, 0x1, 0b01000111},  // plane 0 alone
        {0x0, 0x3, 0b10011000},  // planes 0 and 1 clear: values 0, 4, 8
        {0x9, 0x0, 0b11111111},  // no plane takes part: everything matches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.compare) * 16 + c.dontcare);
        e->gc[gccompare] = c.compare;
        e->gc[gcdontcare] = c.dontcare;
        EXPECT_EQ(egabus(*e, 30, EgaOp::read, 0), c.want);
    }
}

TEST(EgaPorts, IndexDataPairsAndTheAttributeFlipFlop) {
    auto e = std::make_unique<Ega>();
    egaout(*e, egaseqidx, seqmapmask);
    egaout(*e, egaseqdat, 0x06);
    egaout(*e, egagcidx, gcreadmap);
    egaout(*e, egagcdat, 0x02);
    EXPECT_EQ(e->seq[seqmapmask], 0x06);
    EXPECT_EQ(e->gc[gcreadmap], 0x02);

    (void)egain(*e, egastatport);
    // After the status read the port expects an index, then alternates between index and data by
    // itself, so the second pair needs no status read of its own.
    egaout(*e, egaatport, 0x05);
    egaout(*e, egaatport, 0x2A);
    egaout(*e, egaatport, atoverscan);
    egaout(*e, egaatport, 0x38);
    EXPECT_EQ(e->at[5], 0x2A);
    EXPECT_EQ(e->at[atoverscan], 0x38);
    // A stray data write leaves the flip-flop on "data"; the status read
    // puts it back on "index".
    egaout(*e, egaatport, 0x03);
    (void)egain(*e, egastatport);
    // Were the port still waiting for data, this 03h would go into at[3] and 11h would be taken as
    // an index, leaving 03h where 11h is expected.
    egaout(*e, egaatport, 0x03);
    egaout(*e, egaatport, 0x11);
    EXPECT_EQ(e->at[3], 0x11);
}

TEST(EgaColours, SixBitColourToRgb) {
    struct Case {
        uint8_t c;
        uint32_t rgb;
    };
    // Bits 0 to 2 add AAh to blue, green and red, bits 3 to 5 add 55h in the same order. Colour 20
    // is 010100b: red AAh and green 55h, the brown AA5500h.
    const Case cases[] = {
        {0, 0x000000}, {1, 0x0000AA}, {2, 0x00AA00}, {4, 0xAA0000}, {7, 0xAAAAAA},
        {20, 0xAA5500}, {56, 0x555555}, {57, 0x5555FF}, {62, 0xFFFF55}, {63, 0xFFFFFF},
        {8, 0x000055}, {16, 0x005500}, {32, 0x550000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(egargb(c.c), c.rgb);
    }
}

}  // namespace
}  // namespace tarvo
