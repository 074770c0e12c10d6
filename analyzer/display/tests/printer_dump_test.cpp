// The printer dump: the byte stream of known screens, written out by
// hand, and of busy screens against a model built from the pixels read
// back; appending, the registers left behind, a refusing printer.
#include "display/printer_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/plot.h"
#include "display/video.h"
#include "platform/pc.h"
#include "testing/headless.h"
#include "testing/pixel.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

void add(Bytes& b, std::initializer_list<int> v) {
    for (int x : v) b.push_back(static_cast<uint8_t>(x));
}

// The stream for per-line data (before doubling, bottom row first, blank
// bytes at the end already cut).
Bytes stream(const std::vector<Bytes>& lines) {
    Bytes b;
    add(b, {27, 65, 8});
    for (const Bytes& l : lines) {
        // The length counts the doubled bytes, low byte first: a full line of 400 bytes gives 800,
        // sent as 32, 3. An empty line still gets its header with length 0 and its line end.
        const size_t n = 2 * l.size();
        add(b, {27, 76, static_cast<int>(n & 0xFF), static_cast<int>(n >> 8)});
        for (uint8_t x : l) add(b, {x, x});
        add(b, {13, 10});
    }
    add(b, {12, 27, 64});
    return b;
}

// The model: byte column c from the pixels as tst::pixel reads them, each
// pixel not 0 a dot; CGA rows twice.
std::vector<Bytes> model(Video& v) {
    const bool ega = v.adapter == 2;
    const int rows = ega ? 350 : 200;
    std::vector<Bytes> lines(80);
    for (int c = 0; c < 80; ++c) {
        Bytes& l = lines[c];
        // Walking up from the last row puts the bottom of the screen first, so the blank bytes cut
        // below are those above the topmost dot. On CGA the second push turns 200 rows into 400
        // bytes, and stream() doubles them again to 800.
        for (int r = rows - 1; r >= 0; --r) {
            uint8_t b = 0;
            for (int i = 0; i < 8; ++i)
                if (tst::pixel(v, 8 * c + i, r) != 0) b = static_cast<uint8_t>(b | 0x80 >> i);
            l.push_back(b);
            if (!ega) l.push_back(b);
        }
        while (!l.empty() && l.back() == 0) l.pop_back();
    }
    return lines;
}

// The scratch directory is declared before the screen, so it is entered before the machine exists
// and outlives it on destruction. Keep that order.
struct Dump : ::testing::Test {
    tst::Scratch dir{"scrdmp", tst::Cwd::enter};  // the printer is tarvo.prn here
    tst::Screen s;
    // Records a failure and returns false, because ASSERT macros cannot be used in a function that
    // returns a value. Callers wrap it in ASSERT_TRUE to stop there. Request 0 lets the adapter be
    // detected, 1 forces CGA.
    bool open(int16_t request, const std::string& printer = "tarvo.prn") {
        PcConfig cfg = tst::quiet();
        cfg.printer = printer;
        std::string err;
        if (!tst::scropen(s, cfg, err)) {
            ADD_FAILURE() << err;
            return false;
        }
        tst::scrini(s, request);
        return true;
    }
    Bytes printed() { return bytes(tst::slurp("tarvo.prn")); }
    // Selects the Graphics Controller register through the index port, then reads it back through
    // the data port; the index stays on that register.
    uint8_t gcreg(uint8_t reg) {
        outb(*s.pc, 0x3CE, reg);
        return inb(*s.pc, 0x3CF);
    }
};

TEST_F(Dump, AllBackgroundEgaIsEightyEmptyLines) {
    ASSERT_TRUE(open(0));
    ASSERT_EQ(s.adapter, 2);
    ASSERT_TRUE(scrdmp(s.v, 2));
    Bytes want = {27, 65, 8};
    // A blank column prints as six bytes, header with length 0 and line end, so the paper still
    // advances once per column.
    for (int c = 0; c < 80; ++c) add(want, {27, 76, 0, 0, 13, 10});
    add(want, {12, 27, 64});
    EXPECT_EQ(printed(), want);
}

TEST_F(Dump, EgaPixelAtTheBottomLeftCorner) {
    ASSERT_TRUE(open(0));
    planes(s.v, 0x0008);  // a pixel of value 8, the marker plane alone
    // Row 349 starts at byte 80 * 349 and 0x80 is its leftmost pixel. That is the first byte
    // printed for column 0, so the line holds one byte before doubling.
    pokeb(*s.pc, 0xA000, 80 * 349, 0x80);
    planes(s.v, 0x000F);
    ASSERT_TRUE(scrdmp(s.v, 2));
    std::vector<Bytes> lines(80);
    lines[0] = {128};
    const Bytes want = stream(lines);
    ASSERT_EQ(printed(), want);
    // Checks the first line against literal bytes, past the three-byte prologue, so that an error
    // in stream() cannot hide in both sides of the comparison above.
    EXPECT_EQ(Bytes(want.begin() + 3, want.begin() + 3 + 8), Bytes({27, 76, 2, 0, 128, 128, 13, 10}));
}

// The top row comes last in a line, so nothing can be cut: 400 bytes, doubled to 800 = 3 * 256 +
// 32. The single pixel row becomes two bytes for CGA and four after doubling, at 796 to 799.
TEST_F(Dump, CgaPixelOnTheTopRowFillsTheWholeLine) {
    ASSERT_TRUE(open(1));
    ASSERT_EQ(s.adapter, 1);
    pokeb(*s.pc, 0xB800, 0, 0x80);
    ASSERT_TRUE(scrdmp(s.v, 1));
    const Bytes got = printed();
    // Must be an ASSERT: the iterators below reach 807 bytes into the output and would run past
    // the end of a shorter one.
    ASSERT_GE(got.size(), 3u + 4 + 800 + 2);
    EXPECT_EQ(Bytes(got.begin() + 3, got.begin() + 7), Bytes({27, 76, 32, 3}));
    const Bytes data(got.begin() + 7, got.begin() + 7 + 800);
    Bytes want(800, 0);
    for (int i = 796; i < 800; ++i) want[i] = 128;
    EXPECT_EQ(data, want);
    std::vector<Bytes> lines(80);
    lines[0] = Bytes(400, 0);
    lines[0][398] = lines[0][399] = 128;
    EXPECT_EQ(got, stream(lines));
}

// Every layer and every colour prints as a dot: graticule, both traces,
// text in all UI colours, on both adapters.
TEST_F(Dump, BusyScreensMatchTheModel) {
    for (int16_t request : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(request == 0 ? "EGA" : "CGA");
        // Dumps are appended, so each adapter prints in a directory of its own; otherwise the CGA
        // pass would find the EGA output in front of its own.
        tst::Scratch again{"scrdmp_busy", tst::Cwd::enter};
        ASSERT_TRUE(open(request));
        gratic(s.v, 3);
        for (int16_t k = 1; k <= 15; ++k) gtext(s.v, 20, k, uicolr[k], "Pixels of every colour");
        Trace t;
        int16_t h[512];
        // 401 is prime, so the first 401 entries already take each height from 0 to 400 once, in a
        // scattered order that gives steep jumps.
        for (int i = 0; i < 512; ++i) h[i] = static_cast<int16_t>((i * 37) % 401);
        planes(s.v, 0x0102);
        plotrc(s.v, t, h, 512);
        planes(s.v, 0x0001);
        maxhld(s.v, t);
        planes(s.v, 0x000F);
        ASSERT_TRUE(scrdmp(s.v, s.adapter));
        EXPECT_EQ(printed(), stream(model(s.v)));
    }
}

TEST_F(Dump, DumpsAreAppendedAndTheRegistersLeftAtZero) {
    ASSERT_TRUE(open(0));
    {
        std::FILE* f = std::fopen("tarvo.prn", "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("earlier pages\n", f);
        std::fclose(f);
    }
    gtext(s.v, 30, 12, uicolr[14], "two pages");
    ASSERT_TRUE(scrdmp(s.v, 2));
    ASSERT_TRUE(scrdmp(s.v, 2));
    // One model serves for both pages, so the second dump must match the first: a dump that
    // altered the screen would show up here.
    const Bytes one = stream(model(s.v));
    Bytes want = bytes("earlier pages\n");
    want.insert(want.end(), one.begin(), one.end());
    want.insert(want.end(), one.begin(), one.end());
    EXPECT_EQ(printed(), want);
    EXPECT_EQ(gcreg(5), 0);
    EXPECT_EQ(gcreg(7), 0);
    // Raw mode is off again.
    Regs r;
    // DOS function 44h, subfunction 0, returns the device word of handle 4, the standard printer.
    // Bit 5 is raw mode; the carry check comes first because the word means nothing after a failed
    // call.
    r.ax = 0x4400;
    r.bx = 4;
    int86(*s.pc, 0x21, r);
    EXPECT_EQ(r.flags & flagcf, 0);
    EXPECT_EQ(r.dx & 0x20, 0);
}

TEST_F(Dump, OtherAdaptersPrintNothing) {
    ASSERT_TRUE(open(0));
    // The argument decides, not the EGA screen that is open. Other values count as success, and
    // the file must not even be created.
    for (int16_t a : {int16_t{0}, int16_t{3}, int16_t{-1}}) EXPECT_TRUE(scrdmp(s.v, a));
    EXPECT_FALSE(std::filesystem::exists("tarvo.prn"));
}

TEST_F(Dump, ARefusingPrinterIsNoSuccess) {
    struct Case {
        const char* printer;
        const char* why;
    };
    // The first printer opens but fails on writing, the other two fail on opening, so both error
    // paths and their messages are covered.
    const Case cases[] = {{"/dev/full", "cannot write printer /dev/full: No space left on device"},
                          {".", "cannot open printer .: Is a directory"},
                          {"no/such/prn", "cannot open printer no/such/prn: No such file or directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        ASSERT_TRUE(open(0, c.printer));
        EXPECT_FALSE(scrdmp(s.v, 2));
        EXPECT_EQ(prnwhy(*s.pc, 59), c.why);
        Regs r;
        r.ax = 0x4400;
        r.bx = 4;
        // Raw mode has to be off after a failed dump too, whichever step failed.
        int86(*s.pc, 0x21, r);
        EXPECT_EQ(r.dx & 0x20, 0) << "raw mode switched back";
    }
}

}  // namespace
}  // namespace tarvo
