// The A/D board: TARVO_BOARD and TARVO_REALTIME, the timer, the block
// control and its bound, the memory window, the feeds (tone, file,
// capture through SDL's disk audio driver) and the waits on the status.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/machine/bus/machine.h"
#include "testing/spurs.h"
#include "testing/envvar.h"
#include "testing/headless.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

using Env = tst::Envvar;

tst::PcPtr board(const std::string& feed, bool realtime = false) {
    PcConfig cfg = tst::quiet();
    cfg.board = feed;
    cfg.realtime = realtime;
    std::string err;
    tst::PcPtr pc = tst::hlopen(cfg, err);
    if (!pc) ADD_FAILURE() << err;
    return pc;
}

// Counter 0 (and 2) loaded as the driver does: low byte, then high byte.
void divisor(Pc& pc, uint16_t d) {
    outb(pc, 0x307, 0x34);
    outb(pc, 0x304, lob(d));
    outb(pc, 0x304, hib(d));
}

// Starts a block of n words and waits for it; the n words of the sample area.
std::vector<int16_t> block(Pc& pc, uint16_t n) {
    outw(pc, 0x300, n);
    while (inb(pc, 0x300) == 0) {
    }
    std::vector<int16_t> w;
    for (int i = 0; i < (n > 1024 ? 1024 : n); ++i)
        w.push_back(static_cast<int16_t>(peekw(pc, 0xD000, static_cast<uint16_t>(0x800 + 2 * i))));
    return w;
}

std::string le16(const std::vector<int16_t>& v) {
    std::string s;
    for (int16_t x : v) {
        s += static_cast<char>(static_cast<uint16_t>(x) & 0xFF);
        s += static_cast<char>(static_cast<uint16_t>(x) >> 8);
    }
    return s;
}

TEST(BoardConfig, Values) {
    struct Case {
        const char* text;
        bool ok;
        Feed::Kind kind;
        const char* name;
        double hz, amp;
    };
    const Case cases[] = {
        {"capture", true, Feed::capture, "", 0, 0.5},
        {"capture:USB Audio Analog Stereo", true, Feed::capture, "USB Audio Analog Stereo", 0, 0.5},
        {"tone:1000", true, Feed::tone, "", 1000, 0.5},
        {"tone:440.5:0.25", true, Feed::tone, "", 440.5, 0.25},
        {"tone:0:1", true, Feed::tone, "", 0, 1},
        {"tone:1e6", true, Feed::tone, "", 1e6, 0.5},
        {"file:rec.raw", true, Feed::file, "rec.raw", 0, 0.5},
        {"file:a:b.wav", true, Feed::file, "a:b.wav", 0, 0.5},
        {"none", true, Feed::none, "", 0, 0.5},
        {"capture:", false, Feed::none, "", 0, 0.5},
        {"tone", false, Feed::none, "", 0, 0.5},
        {"tone:", false, Feed::none, "", 0, 0.5},
        {"tone:abc", false, Feed::none, "", 0, 0.5},
        {"tone:1000x", false, Feed::none, "", 0, 0.5},
        {"tone:-5", false, Feed::none, "", 0, 0.5},
        {"tone:1000001", false, Feed::none, "", 0, 0.5},
        {"tone:nan", false, Feed::none, "", 0, 0.5},
        {"tone:1000:1.5", false, Feed::none, "", 0, 0.5},
        {"tone:1000:", false, Feed::none, "", 0, 0.5},
        {"tone:1000:0.5:1", false, Feed::none, "", 0, 0.5},
        {"file:", false, Feed::none, "", 0, 0.5},
        {"file", false, Feed::none, "", 0, 0.5},
        {"Capture", false, Feed::none, "", 0, 0.5},
        {"mic", false, Feed::none, "", 0, 0.5},
        {"none:x", false, Feed::none, "", 0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Feed f;
        std::string err;
        EXPECT_EQ(feedcfg(c.text, f, err), c.ok) << err;
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.hz, c.hz);
        EXPECT_EQ(f.amp, c.amp);
        EXPECT_EQ(err.empty(), c.ok);
    }
}

// The capture device that capture:NAME names: a listed name first (a
// device may be named by digits), then a number below the count; and the
// list as --list-devices prints it.
TEST(BoardConfig, CaptureDeviceByNameOrNumber) {
    const Caplist list{{"Built-in Audio", "2", "Monitor of Built-in Audio"}, "pulseaudio"};
    const struct {
        const char* which;
        int want;
    } cases[] = {
        {"Built-in Audio", 0}, {"Monitor of Built-in Audio", 2}, {"0", 0},  {"1", 1},  {"2", 1},
        {"3", -1},             {"built-in audio", -1},           {"", -1},  {"-1", -1}, {"+1", -1},
        {" 1", -1},            {"1 ", -1},                       {"00", 0}, {"99999999999999999999", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        EXPECT_EQ(capwho(list, c.which), c.want);
    }
    EXPECT_EQ(captxt(list), "0: Built-in Audio\n1: 2\n2: Monitor of Built-in Audio\n");
    EXPECT_EQ(captxt(Caplist{{}, "dsp"}), "No capture devices (SDL audio driver dsp)\n");
    EXPECT_EQ(capwho(Caplist{{}, "dsp"}, "0"), -1);
}

// From the environment: the default, blanks around the value, and a
// malformed value named with what is wanted.
TEST(BoardConfig, FromTheEnvironment) {
    struct Case {
        const char* board;
        const char* realtime;
        bool ok;
        const char* want;  // the board, or a piece of the message
        bool realtime_want;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, "capture", false},
        {"", "", true, "capture", false},
        {" tone:50 ", "1", true, "tone:50", true},
        {"none", "0", true, "none", false},
        {"tone:x", nullptr, false, "TARVO_BOARD: bad value \"tone:x\" (tone:HZ with HZ from 0 to 1000000", false},
        {"speaker", nullptr, false, "TARVO_BOARD: bad value \"speaker\" (capture, capture:NAME, tone:HZ, "
                                    "tone:HZ:AMPLITUDE, file:PATH or none)", false},
        {"none", "yes", false, "TARVO_REALTIME: bad value \"yes\" (0 or 1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board ? c.board : "(unset)");
        Env b("TARVO_BOARD", c.board), r("TARVO_REALTIME", c.realtime);
        PcConfig cfg;
        std::string err;
        ASSERT_EQ(pccfg(cfg, err), c.ok) << err;
        if (c.ok) {
            EXPECT_EQ(cfg.board, c.want);
            EXPECT_EQ(cfg.realtime, c.realtime_want);
        } else {
            EXPECT_NE(err.find(c.want), std::string::npos) << err;
        }
    }
}

// Control words select the counter and its loading; low-then-high takes
// two bytes, a latch command or a read-back changes nothing; counter 0's
// divisor sets the rate of the tone's samples.
TEST(BoardTimer, ControlWordsAndLoading) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, uint8_t>> writes;
        uint16_t div0, div2;
    };
    const Case cases[] = {
        {"low then high", {{0x307, 0x34}, {0x304, 0x12}, {0x304, 0x04}}, 0x0412, 0},
        {"counter 2", {{0x307, 0xB4}, {0x306, 0x4E}, {0x306, 0x00}}, 0, 0x004E},
        {"low byte only", {{0x307, 0x14}, {0x304, 0x99}}, 0x0099, 0},
        {"high byte only", {{0x307, 0x24}, {0x304, 0x01}}, 0x0100, 0},
        {"a new control word restarts the pair", {{0x307, 0x34}, {0x304, 0x11}, {0x307, 0x34}, {0x304, 0x4E}, {0x304, 0x00}}, 0x004E, 0},
        {"a latch command keeps the loading", {{0x307, 0x34}, {0x304, 0x4E}, {0x307, 0x00}, {0x304, 0x00}}, 0x004E, 0},
        {"read-back is not the 8253's", {{0x307, 0x34}, {0x307, 0xC2}, {0x304, 0x4E}, {0x304, 0x00}}, 0x004E, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tst::PcPtr pc = board("tone:1000");
        ASSERT_TRUE(pc);
        for (auto [port, v] : c.writes) outb(*pc, port, v);
        EXPECT_EQ(pc->brd.pit[0].div, c.div0);
        EXPECT_EQ(pc->brd.pit[2].div, c.div2);
    }
    // 6 250 000 / 1042 conversions a second, not 6000.
    tst::PcPtr pc = board("tone:1000:1");
    ASSERT_TRUE(pc);
    divisor(*pc, 1042);
    const std::vector<int16_t> w = block(*pc, 64);
    const double hz = 6250000.0 / 1042;
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w[i], static_cast<int16_t>(std::lround(16383 * std::sin(6.283185307179586 * 1000 * i / hz))));
    }
    // The counters read back as loaded, low byte first.
    EXPECT_EQ(inb(*pc, 0x304), 0x12);
    EXPECT_EQ(inb(*pc, 0x304), 0x04);
}

// The file feed: the converter's scale, whole blocks bounded to the 1024
// words of the sample area, the file looped, a WAVE file's first channel,
// an empty file's zeros; files that cannot feed the board stop the start.
class BoardFile : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return "file:" + (dir / name).string();
    }
    tst::Scratch dir{"tarvo_brdfile"};
};

TEST_F(BoardFile, ScaleLoopAndBound) {
    tst::PcPtr pc = board(write("s.raw", le16({32767, -32768, 2, -3, 1, -1, 0, 16384})));
    ASSERT_TRUE(pc);
    divisor(*pc, 1042);
    const std::vector<int16_t> want = {16383, -16383, 1, -2, 0, -1, 0, 8192};
    EXPECT_EQ(block(*pc, 5), std::vector<int16_t>(want.begin(), want.begin() + 5));
    EXPECT_EQ(block(*pc, 6), (std::vector<int16_t>{-1, 0, 8192, 16383, -16383, 1}));  // on from where it stood, looped

    // A ramp longer than the area: a block asked for 65535 words takes 1024.
    std::vector<int16_t> ramp;
    for (int i = 0; i < 3000; ++i) ramp.push_back(static_cast<int16_t>(2 * i));
    pc = board(write("r.raw", le16(ramp) + "x"));  // the odd last byte is no sample
    ASSERT_TRUE(pc);
    const std::vector<int16_t> a = block(*pc, 0xFFFF);
    ASSERT_EQ(a.size(), 1024u);
    EXPECT_EQ(a.front(), 0);
    EXPECT_EQ(a.back(), 1023);
    EXPECT_EQ(block(*pc, 2), (std::vector<int16_t>{1024, 1025}));
    EXPECT_EQ(peekw(*pc, 0xD000, 0x800 + 2 * 1023), 1023);  // the rest of the area as it was
}

TEST_F(BoardFile, WaveFirstChannelAndEmptyFile) {
    auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
                           static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24)};
    };
    const std::string data = le16({100, -7, 200, -7, 300, -7});
    const std::string fmt = std::string("\x01\x00\x02\x00", 4) + u32(8000) + u32(32000) + std::string("\x04\x00\x10\x00", 4);
    const std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(static_cast<uint32_t>(data.size())) + data;
    tst::PcPtr pc = board(write("t.wav", "RIFF" + u32(static_cast<uint32_t>(body.size())) + body));
    ASSERT_TRUE(pc);
    EXPECT_EQ(block(*pc, 4), (std::vector<int16_t>{50, 100, 150, 50}));

    pc = board(write("e.raw", ""));
    ASSERT_TRUE(pc);
    for (int i = 0; i < 8; ++i) pokew(*pc, 0xD000, static_cast<uint16_t>(0x800 + 2 * i), 0x5A5A);
    EXPECT_EQ(block(*pc, 8), std::vector<int16_t>(8, 0));
}

// A file that shrinks while the board runs is looped at its new end,
// wherever the last block left off: a block that starts right at the new
// end, or beyond it, comes from the start, never as zeros; only an
// emptied file gives zeros.
TEST_F(BoardFile, ShrunkFileIsLoopedAtItsNewEnd) {
    struct Case {
        const char* name;
        int keep;                            // samples left after two blocks of 4
        std::vector<std::vector<int16_t>> blocks;  // of 4 after that
    };
    const Case cases[] = {
        {"cut to where the blocks stand", 8, {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 3, 4}}},
        {"cut behind where they stand", 6, {{1, 2, 3, 4}, {5, 6, 1, 2}, {3, 4, 5, 6}}},
        {"cut inside the next block", 10, {{9, 10, 1, 2}, {3, 4, 5, 6}}},
        {"emptied", 0, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> ramp;
        for (int16_t i = 1; i <= 16; ++i) ramp.push_back(static_cast<int16_t>(2 * i));  // scaled: 1..16
        tst::PcPtr pc = board(write("shrink.raw", le16(ramp)));
        ASSERT_TRUE(pc);
        divisor(*pc, 1042);
        EXPECT_EQ(block(*pc, 4), (std::vector<int16_t>{1, 2, 3, 4}));
        EXPECT_EQ(block(*pc, 4), (std::vector<int16_t>{5, 6, 7, 8}));
        fs::resize_file(dir / "shrink.raw", 2 * static_cast<uintmax_t>(c.keep));
        int k = 0;
        for (const std::vector<int16_t>& want : c.blocks) {
            SCOPED_TRACE("block " + std::to_string(++k));
            EXPECT_EQ(block(*pc, 4), want);
        }
    }
}

TEST_F(BoardFile, UnusableFilesStopTheStart) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    // An 8-bit WAVE file of one sample.
    std::ofstream(dir / "u8.wav", std::ios::binary)
        << std::string("RIFF\x25\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0", 36)
        << "data" << std::string("\x01\0\0\0\x80", 5);
    // A stereo 16-bit header whose block align is 2, and a header with
    // the right align cut before its data chunk.
    const std::string stereo("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x40\x1f\0\0\x00\x7d\0\0\x02\0\x10\0", 36);
    std::ofstream(dir / "align.wav", std::ios::binary) << stereo << "data" << std::string("\0\0\0\0", 4);
    std::ofstream(dir / "cut.wav", std::ios::binary) << std::string(stereo).replace(32, 1, "\x04");
    const struct {
        const char* name;
        const char* why;
    } cases[] = {{"missing.raw", "No such file or directory"},
                 {"fifo", "not a regular file"},
                 {"folder", "not a regular file"},
                 {"u8.wav", "a WAVE file, but not of 16-bit PCM samples"},
                 {"align.wav", "a WAVE file whose block align is not 2 bytes a channel"},
                 {"cut.wav", "a WAVE file whose header is cut short (the file ends before its data chunk)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PcConfig cfg = tst::quiet();
        cfg.board = "file:" + (dir / c.name).string();
        std::string err;
        EXPECT_EQ(tst::hlopen(cfg, err), nullptr);
        EXPECT_EQ(err, "TARVO_BOARD: file " + (dir / c.name).string() + ": " + c.why);
    }
}

// No board: nothing answers at the ports or in the window, which holds
// no memory; the memory around it is as before.
TEST(BoardAbsent, PortsAndWindowFloat) {
    tst::PcPtr pc = board("none");
    ASSERT_TRUE(pc);
    for (uint16_t port = 0x300; port <= 0x307; ++port) EXPECT_EQ(inb(*pc, port), 0xFF) << port;
    pokew(*pc, 0xD000, 0x0000, 0x1234);
    pokew(*pc, 0xD000, 0x0FFE, 0x1234);
    EXPECT_EQ(peekw(*pc, 0xD000, 0x0000), 0xFFFF);
    EXPECT_EQ(peekw(*pc, 0xD000, 0x0FFE), 0xFFFF);
    pokew(*pc, 0xD100, 0x0000, 0x1234);  // above the window: ROM space, as before
    EXPECT_EQ(peekw(*pc, 0xD100, 0x0000), 0x0000);

    pc = board("tone:1000");
    ASSERT_TRUE(pc);
    pokew(*pc, 0xD000, 0x0000, 0x1234);
    pokew(*pc, 0xD000, 0x0FFE, 0xBEEF);
    EXPECT_EQ(peekw(*pc, 0xD000, 0x0000), 0x1234);
    EXPECT_EQ(peekw(*pc, 0xD000, 0x0FFE), 0xBEEF);
    EXPECT_EQ(inb(*pc, 0x300), 1);  // no block started: complete
}

// In real time a block converts on the board's clock: the status reads 0
// while it does (at 96 samples/s the block of 1024 takes 10.7 s), and the
// wait ends when the machine quits.
TEST(BoardRealtime, StatusWhileConvertingAndQuit) {
    tst::PcPtr pc = board("tone:10", true);
    ASSERT_TRUE(pc);
    divisor(*pc, 65104);
    outw(*pc, 0x300, 1024);
    EXPECT_EQ(inb(*pc, 0x300), 0);
    EXPECT_EQ(inb(*pc, 0x300), 0);
    pc->quit = true;
    EXPECT_NE(inb(*pc, 0x300), 0);

    pc = board("tone:10", false);  // headless: converted at once
    ASSERT_TRUE(pc);
    divisor(*pc, 65104);
    outw(*pc, 0x300, 1024);
    EXPECT_NE(inb(*pc, 0x300), 0);
}

// The capture feed through SDL's disk audio driver, which plays a file of
// raw samples in the format asked for, paced in real time. Each sample is
// numbered by its place in the file, so that the samples of a block are
// seen to be consecutive, scaled to the converter, and those that came
// while no block converted dropped rather than queued.
class BoardCapture : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<int16_t> ramp;
        for (int i = 0; i < 48000 * 4; ++i) ramp.push_back(static_cast<int16_t>(2 * (i % 10000) - 10000));
        std::ofstream(dir / "in.raw", std::ios::binary) << le16(ramp);
    }
    static int16_t at(uint64_t k) { return static_cast<int16_t>(static_cast<int>(k % 10000) - 5000); }

    tst::Scratch dir{"tarvo_brdcap"};
    Env drv{"SDL_AUDIODRIVER", "disk"};
    Env in{"SDL_DISKAUDIOFILEIN", (dir / "in.raw").c_str()};
    Env delay{"SDL_DISKAUDIODELAY", nullptr};
};

TEST_F(BoardCapture, BlocksAreConsecutiveAndIdleAudioIsDropped) {
    tst::PcPtr pc = board("capture");
    ASSERT_TRUE(pc);
    divisor(*pc, 130);  // 48 077 samples/s; opens the device
    ASSERT_TRUE(pc->brd.present);
    ASSERT_TRUE(pc->brd.cap);
    const std::vector<int16_t> a = block(*pc, 512);
    const uint64_t first = pc->brd.ring->first;
    for (int i = 0; i < 512; ++i) ASSERT_EQ(a[i], at(first + i)) << i;

    // Idle until the device has delivered more, which the board drops.
    for (int tries = 0; tries < 1000; ++tries) {
        {
            std::lock_guard<std::mutex> lock(pc->brd.ring->mu);
            if (pc->brd.ring->fed > first + 512 + 2048) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::vector<int16_t> b = block(*pc, 256);
    const uint64_t second = pc->brd.ring->first;
    EXPECT_GT(second, first + 512 + 2048);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(b[i], at(second + i)) << i;
    char msg[60];
    EXPECT_FALSE(pcfeed(*pc, msg, sizeof msg));
}

// The board's rate changed while capturing: the device stays at its own
// rate and its samples are converted to the new one, the first block
// after the change as clean as the device's own. A tone that lies on
// column 256 at the new rate (1000.32 Hz at 6 250 000 / 1562 = 4001.28
// samples/s), recorded at the rate the device opened at (8003, from the
// board's 8002.56), lies on column 128 before the change and on 256 after
// it, with no column of the converted samples above -100 dB farther than
// 20 columns from it.
TEST_F(BoardCapture, RateChangedWhileCapturingConvertsToTheNewRate) {
    const double hz = 256 * (6250000.0 / 1562) / 1024;
    std::vector<int16_t> tone;
    for (int i = 0; i < 8003 * 4; ++i)
        tone.push_back(static_cast<int16_t>(std::lround(0.9 * 32767 * std::sin(2 * M_PI * hz * i / 8003))));
    std::ofstream(dir / "tone.raw", std::ios::binary) << le16(tone);
    Env file("SDL_DISKAUDIOFILEIN", (dir / "tone.raw").c_str());
    tst::PcPtr pc = board("capture");
    ASSERT_TRUE(pc);
    divisor(*pc, 781);  // 8002.56 samples/s
    ASSERT_TRUE(pc->brd.cap);
    EXPECT_EQ(pc->brd.cap->devhz(), 8003);
    EXPECT_EQ(pc->brd.ring->lag, std::chrono::steady_clock::duration::zero());
    std::vector<int16_t> a = block(*pc, 1024);
    const tst::Spurs before = tst::spurs(a.data());
    EXPECT_EQ(before.peak, 128);

    divisor(*pc, 1562);
    EXPECT_EQ(pc->brd.cap->devhz(), 8003);
    EXPECT_GT(pc->brd.ring->lag, std::chrono::steady_clock::duration::zero());
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "the first block after the change" : "the next");
        a = block(*pc, 1024);
        EXPECT_EQ(tst::spurs(a.data()).peak, 256);
        // The converted samples as the ring handed them to the board (whose
        // scaling to the converter's 15 bits adds its own half step).
        std::vector<int16_t> got(1024);
        {
            std::lock_guard<std::mutex> lock(pc->brd.ring->mu);
            std::copy(pc->brd.ring->smp, pc->brd.ring->smp + 1024, got.begin());
        }
        const tst::Spurs after = tst::spurs(got.data());
        EXPECT_EQ(after.peak, 256);
        EXPECT_LT(after.worst, -100.0) << "column " << after.at;
    }
    // Back at the device's own rate: its samples as it gives them.
    divisor(*pc, 781);
    EXPECT_EQ(pc->brd.ring->lag, std::chrono::steady_clock::duration::zero());
    a = block(*pc, 1024);
    EXPECT_EQ(tst::spurs(a.data()).peak, 128);
    char msg[60];
    EXPECT_FALSE(pcfeed(*pc, msg, sizeof msg));
}

// A device that cannot be opened leaves no board, with one line on
// standard error; the rest of the set-up's writes go nowhere.
TEST_F(BoardCapture, DeviceThatCannotOpenLeavesNoBoard) {
    tst::PcPtr pc = board("capture:no such device");
    ASSERT_TRUE(pc);
    EXPECT_TRUE(pc->brd.present);  // until the device is tried
    testing::internal::CaptureStderr();
    divisor(*pc, 1042);
    const std::string err = testing::internal::GetCapturedStderr();
    // The reason is SDL's (the disk driver takes the name for a file's).
    const std::string head = "tarvo: TARVO_BOARD=capture:no such device: no audio input (SDL_OpenAudioDevice failed: ";
    const std::string tail = "); running as TARVO_BOARD=none\n";
    EXPECT_EQ(err.rfind(head, 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_TRUE(err.size() > head.size() + tail.size() && err.compare(err.size() - tail.size(), tail.size(), tail) == 0)
        << err;
    EXPECT_FALSE(pc->brd.present);
    EXPECT_EQ(inb(*pc, 0x300), 0xFF);
    pokew(*pc, 0xD000, 0, 0x1234);
    EXPECT_EQ(peekw(*pc, 0xD000, 0), 0xFFFF);
}

// A rate outside the board's range opens nothing; the first one inside
// it does.
TEST_F(BoardCapture, OpensAtTheFirstRateInRange) {
    tst::PcPtr pc = board("capture");
    ASSERT_TRUE(pc);
    divisor(*pc, 31);  // 201 613 samples/s
    EXPECT_FALSE(pc->brd.cap);
    EXPECT_FALSE(pc->brd.tried);
    divisor(*pc, 78);
    EXPECT_TRUE(pc->brd.cap);
}

// A device that stops delivering: its block completes on the board's
// clock with zeros, and the failure is told once, naming the device. The
// device reads a FIFO that the test holds open and never writes.
TEST_F(BoardCapture, StalledDeviceCompletesWithZerosAndIsToldOnce) {
    const fs::path fifo = dir / "stall";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int hold = ::open(fifo.c_str(), O_RDWR);  // a writer, so that opening it does not wait
    ASSERT_GE(hold, 0);
    Env stall("SDL_DISKAUDIOFILEIN", fifo.c_str());
    tst::PcPtr pc = board("capture");
    ASSERT_TRUE(pc);
    divisor(*pc, 130);
    ASSERT_TRUE(pc->brd.cap);
    for (int i = 0; i < 256; ++i) pokew(*pc, 0xD000, static_cast<uint16_t>(0x800 + 2 * i), 0x5A5A);
    outw(*pc, 0x300, 256);
    {
        // Its clock ran out long ago, as far as the board can tell.
        std::lock_guard<std::mutex> lock(pc->brd.ring->mu);
        pc->brd.ring->until = std::chrono::steady_clock::now();
        pc->brd.ring->last = std::chrono::steady_clock::now() - std::chrono::seconds(3);
    }
    EXPECT_NE(inb(*pc, 0x300), 0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(peekw(*pc, 0xD000, static_cast<uint16_t>(0x800 + 2 * i)), 0) << i;
    char msg[40];
    ASSERT_TRUE(pcfeed(*pc, msg, sizeof msg));
    EXPECT_STREQ(msg, "Capture device failed: ...t audio input");
    EXPECT_FALSE(pcfeed(*pc, msg, sizeof msg));
    ::close(hold);
}

}  // namespace
}  // namespace tarvo
