// Source 5 on the machine: the probe of the handler's signature, the
// calls a driver sees (AX, the rate, the block) through usrsig, getsig
// and setsig, the copy that keeps a driver inside its buffer, and the
// error box in every frame that finds no driver.
#include "sources/user_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/input/input.h"
#include "platform/pc.h"
#include "sources/source.h"
#include "testing/headless.h"
#include "testing/scratch.h"
#include "testing/tstdrv.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

const std::string tstdrv = TSTDRV_SO;
constexpr uint8_t vec = 241;

// A headless machine with the test driver at vector 241.
struct Drv : ::testing::Test {
    void SetUp() override {
        PcConfig cfg = tst::quiet();
        cfg.drivers = {{tstdrv, vec}};
        std::string err;
        pc = tst::hlopen(cfg, err);
        ASSERT_NE(pc, nullptr) << err;
        rec = tst::tstrec(tstdrv);
        ASSERT_NE(rec, nullptr);
    }
    // The handler's first seven bytes, where the vector points.
    void entry(const std::vector<uint8_t>& bytes) {
        const uint16_t off = peekw(*pc, 0, 4 * vec), seg = peekw(*pc, 0, 4 * vec + 2);
        for (size_t i = 0; i < bytes.size(); ++i) pokeb(*pc, seg, static_cast<uint16_t>(off + i), bytes[i]);
    }
    tst::PcPtr pc;
    TstDrv* rec = nullptr;
};

// Offsets 3..6 must all be 0FAh: both words at 3 and 5 are 0FAFAh.
TEST_F(Drv, SignatureOfFourBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool called;
    };
    const Case cases[] = {
        {{0xE9, 0x04, 0x00, 0xFA, 0xFA, 0xFA, 0xFA}, true},
        {{0xEB, 0x05, 0x90, 0xFA, 0xFA, 0xFA, 0xFA}, true},   // any first instruction
        {{0xE9, 0x04, 0x00, 0xFA, 0xFA, 0xFA, 0x00}, false},  // three: the second word is 00FAh
        {{0xE9, 0x04, 0x00, 0x00, 0xFA, 0xFA, 0xFA}, false},  // three, after a gap
        {{0xFA, 0xFA, 0xFA, 0xFA, 0x00, 0x00, 0x00}, false},  // four, but at 0..3
        {{0xE9, 0x04, 0x00, 0xFA, 0xFB, 0xFA, 0xFA}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        entry(c.bytes);
        const int before = rec->calls;
        int16_t b[64];
        std::fill(b, b + 64, int16_t{0x5A5A});
        int16_t status = 7;
        usrsig(*pc, vec, 64, b, &status);
        EXPECT_EQ(status, c.called ? 0 : -1);
        EXPECT_EQ(rec->calls - before, c.called ? 1 : 0);
        EXPECT_EQ(b[0], c.called ? 100 : 0x5A5A);
    }
}

// intno 0 is no driver: no probe and no call, even where vector 0 points
// at a signed handler; so are numbers that are no vector.
TEST_F(Drv, NoDriverNumbersAndCounts) {
    pokew(*pc, 0, 0, peekw(*pc, 0, 4 * vec));
    pokew(*pc, 0, 2, peekw(*pc, 0, 4 * vec + 2));
    struct Case {
        int16_t intno, n;
    };
    for (const Case& c : {Case{0, 64}, Case{256, 64}, Case{-15, 64}, Case{vec, 0}, Case{vec, 1025}, Case{vec, -2}}) {
        SCOPED_TRACE(std::to_string(c.intno) + " " + std::to_string(c.n));
        int16_t b[1025];
        std::fill(b, b + 1025, int16_t{0x5A5A});
        int16_t status = 7;
        usrsig(*pc, c.intno, c.n, b, &status);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(b[0], 0x5A5A);
    }
    EXPECT_EQ(rec->calls, 0);
}

// Through the dispatch: AX = n of the resolution, or 1024 in the
// waveform; the block is the driver's; a driver that writes past its n
// words reaches nothing of the caller's; words it leaves out are zeros,
// never the previous block's.
TEST_F(Drv, AcquisitionCalls) {
    auto src = std::make_unique<Sources>();
    Video v;  // no box is drawn: the driver is there
    vidnew(v, *pc);
    struct Case {
        int16_t n, under, over;
    };
    const Case cases[] = {{1024, 0, 0}, {128, 0, 0}, {64, 0, 0}, {128, 0, 500}, {1024, 0, 0}, {256, 56, 0}, {1, 0, 0}};
    int16_t b[2048];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        rec->under = c.under;
        rec->over = c.over;
        std::fill(b + c.n, b + 2048, int16_t{0x5A5A});
        const int before = rec->calls;
        getsig(*src, *pc, v, 5, vec, c.n, b, nullptr);
        ASSERT_EQ(rec->calls, before + 1);
        EXPECT_EQ(rec->ax[before], c.n);
        const int wrote = c.n - c.under;
        for (int i = 0; i < c.n; ++i) ASSERT_EQ(b[i], i < wrote ? 100 + i : 0) << i;
        EXPECT_TRUE(std::all_of(b + c.n, b + 2048, [](int16_t x) { return x == 0x5A5A; }));
    }
}

// The set-up: one call with AX = 0FFFFh and ES:BX at the 32-bit rate, for
// source 5 only; the rate the caller holds is not changed.
TEST_F(Drv, SetUpCallOnlyForSourceFive) {
    auto src = std::make_unique<Sources>();
    for (int16_t jsrc : {int16_t{1}, int16_t{3}, int16_t{4}}) setsig(*src, *pc, jsrc, vec, 6000);
    EXPECT_EQ(rec->calls, 0);
    for (int32_t rate : {6000, 80000, 96, 1000000, -5}) {
        SCOPED_TRACE(rate);
        const int before = rec->calls;
        setsig(*src, *pc, 5, vec, rate);
        ASSERT_EQ(rec->calls, before + 1);
        EXPECT_EQ(rec->ax[before], 0xFFFF);
        EXPECT_EQ(rec->rate, rate);
    }
    int32_t rate = 44100;
    int16_t status = 7;
    usrsig(*pc, vec, -1, &rate, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(rate, 44100);
    // With no driver there the set-up is silent and calls nothing.
    const int before = rec->calls;
    setsig(*src, *pc, 5, 0, 6000);
    setsig(*src, *pc, 5, 200, 6000);
    EXPECT_EQ(rec->calls, before);
}

// No driver to be found, for each reason: the box in each of three
// frames, a block of zeros each time, and the frame goes on.
class Missing : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        std::string script;
        for (int f = 1; f <= 3; ++f) {
            const std::string k = std::to_string(f);
            script += k + " snap " + (dir / ("box" + k + ".png")).string() + "\n" + k + " key x\n";
        }
        PcConfig cfg = tst::quiet();
        cfg.script = tst::tempfile("missing_" + std::to_string(GetParam()) + ".script", script);
        cfg.drivers = {{tstdrv, 100}, {"nothere.so", 150}};
        std::string err;
        ::testing::internal::CaptureStderr();
        const bool ok = tst::scropen(s, cfg, err);
        (void)::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(ok) << err;
        tst::scrini(s, 0);
    }
    tst::Scratch dir{"tarvo_usrmiss"};
    tst::Screen s;
};

TEST_P(Missing, BoxInEveryFrame) {
    int16_t intno = 0;
    switch (GetParam()) {
    case 0: intno = 0; break;    // no driver configured
    case 1: intno = 241; break;  // nothing on the vector (the BIOS's IRET)
    case 2: intno = 150; break;  // a plug-in that could not be loaded
    case 3: {                    // a handler with three 0FAh bytes
        intno = 100;
        const uint16_t off = peekw(*s.pc, 0, 400), seg = peekw(*s.pc, 0, 402);
        pokeb(*s.pc, seg, static_cast<uint16_t>(off + 6), 0x90);
        break;
    }
    }
    auto src = std::make_unique<Sources>();
    setsig(*src, *s.pc, 5, intno, 6000);
    for (int f = 1; f <= 3; ++f) {
        SCOPED_TRACE(f);
        int16_t b[1025];
        std::fill(b, b + 1025, int16_t{0x5A5A});
        getsig(*src, *s.pc, s.v, 5, intno, 1024, b, nullptr);
        EXPECT_TRUE(std::all_of(b, b + 1024, [](int16_t x) { return x == 0; }));
        EXPECT_EQ(b[1024], 0x5A5A);
        EXPECT_TRUE(fs::exists(dir / ("box" + std::to_string(f) + ".png")));
        (void)kbpoll(*s.pc);
        pcframe(*s.pc);
    }
    EXPECT_FALSE(pcquit(*s.pc));
    TstDrv* rec = tst::tstrec(tstdrv);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Reasons, Missing, ::testing::Values(0, 1, 2, 3));

}  // namespace
}  // namespace tarvo
