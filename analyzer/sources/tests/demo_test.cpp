// The demo table, its file and its playback order.
#include "sources/demo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "display/video.h"
#include "dsp/fft.h"
#include "platform/pc.h"
#include "testing/headless.h"
#include "testing/pixel.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

// A headless machine in EGA graphics mode, run in a fresh temporary
// folder that is removed afterwards.
class DemoFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(tst::scropen(scr, tst::quiet(), err)) << err;
        pc = scr.pc.get();
        const int16_t adapter = tst::scrini(scr, 0);
        ASSERT_EQ(adapter, 2);
    }
    void TearDown() override { scr.pc.reset(); }

    // All four planes of the EGA frame buffer.
    std::vector<uint8_t> screen() { return tst::fbytes(v); }

    static void writefile(const std::vector<uint8_t>& bytes) {
        std::ofstream f(demfil, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> readfile() {
        std::ifstream f(demfil, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }

    tst::Scratch dir{"tarvo_demo", tst::Cwd::enter};
    tst::Screen scr;
    Pc* pc = nullptr;  // scr's
    Video& v = scr.v;
};

TEST(DemoTable, FirstSamplesAndRange) {
    auto t = std::make_unique<int16_t[]>(demlen);
    mkdemo(t.get());
    // t = 0: the two cosines only, the rising one at (k/10)^2 of 316.22775.
    EXPECT_EQ(t[9 * 1024], 10316);
    EXPECT_EQ(t[0], 10003);
    int peak = 0;
    for (int i = 0; i < demlen; ++i) peak = std::max(peak, std::abs(int{t[i]}));
    EXPECT_LT(peak, 14600);
    EXPECT_GT(peak, 10000);
}

// Values within a hundredth of a rounding boundary, from the formula in
// long double with the frequencies 430.32425, 330.1416 and 1.81 as written
// (only the time base, the amplitudes and the base waveform are single
// precision). Rounding those frequencies to floats moves each by one.
TEST(DemoTable, ValuesNearRoundingBoundaries) {
    struct Case {
        int frame, sample;  // both from 1
        int16_t want;
    };
    const Case cases[] = {
        {1, 646, 11743}, {1, 841, -10252}, {1, 882, 2626},   {2, 597, -8903},
        {2, 778, -196},  {3, 659, 2013},   {8, 655, 6452},   {9, 805, -12723},
        {10, 99, 10049}, {10, 392, -7369}, {10, 743, -3793},
    };
    auto t = std::make_unique<int16_t[]>(demlen);
    mkdemo(t.get());
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + " sample " + std::to_string(c.sample));
        EXPECT_EQ(t[(c.frame - 1) * 1024 + c.sample - 1], c.want);
    }
}

// Every frame at 1024 points, unwindowed: the strongest line on bin 30,
// and the half-way line shared by bins 230 and 231 above their neighbours.
TEST(DemoTable, SpectrumLines) {
    auto t = std::make_unique<int16_t[]>(demlen);
    mkdemo(t.get());
    auto d = std::make_unique<Dsp>();
    fftsiz(*d, 1024, 10);
    fftwin(*d, 0);
    fftavg(*d, 2);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k + 1));
        int16_t b[1024];
        std::copy(t.get() + k * 1024, t.get() + (k + 1) * 1024, b);
        rfft(*d, b);
        pwrlog(*d, b);
        int best = 0;
        for (int i = 1; i < 512; ++i)
            if (b[i] > b[best]) best = i;
        EXPECT_EQ(best, 30);
        EXPECT_GT(b[30], b[29] + 40);
        EXPECT_GT(b[30], b[31] + 40);
        EXPECT_LE(std::abs(b[230] - b[231]), 4);
        EXPECT_GT(b[230], b[228]);
        EXPECT_GT(b[231], b[233]);
    }
}

TEST_F(DemoFile, FirstRunBuildsFileAndErasesNotice) {
    auto d = std::make_unique<Demo>();
    const auto before = screen();
    int16_t s[1024];
    std::fill(std::begin(s), std::end(s), int16_t{-7});
    demsig(*d, *pc, v, 1024, s);
    for (int16_t x : s) ASSERT_EQ(x, -7) << "the first call only prepares the table";
    EXPECT_EQ(screen(), before) << "the notice is drawn and erased by exclusive-or";

    ASSERT_EQ(fs::file_size(demfil), 20480u);
    auto t = std::make_unique<int16_t[]>(demlen);
    mkdemo(t.get());
    const auto bytes = readfile();
    for (int i = 0; i < demlen; ++i)
        ASSERT_EQ(static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8), t[i]) << "value " << i;
}

// A file that exists is read, not rebuilt: the values come from it.
TEST_F(DemoFile, LaterRunReadsFileInPlaybackOrder) {
    std::vector<uint8_t> bytes(20480);
    for (int i = 0; i < demlen; ++i) {
        // Frame f, sample j: -(100 f + j % 100), so sign and byte order show.
        const auto val = static_cast<uint16_t>(-(100 * (i / 1024 + 1) + i % 1024 % 100));
        bytes[2 * i] = static_cast<uint8_t>(val & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(val >> 8);
    }
    writefile(bytes);
    auto d = std::make_unique<Demo>();
    const auto before = screen();
    int16_t s[1024] = {};
    demsig(*d, *pc, v, 1024, s);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(readfile(), bytes) << "the file is never rewritten";

    // From the second call: 2..10, 9..2, then 1 on the nineteenth; period 18.
    const int order[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 2, 3};
    for (int call = 0; call < static_cast<int>(std::size(order)); ++call) {
        SCOPED_TRACE("call " + std::to_string(call + 2));
        std::fill(std::begin(s), std::end(s), int16_t{1});
        demsig(*d, *pc, v, 64, s);
        EXPECT_EQ(s[0], -100 * order[call]);
        EXPECT_EQ(s[63], -100 * order[call] - 63);
        EXPECT_EQ(s[64], 1) << "only n samples are written";
    }
}

TEST_F(DemoFile, UnreadableFileStops) {
    struct Case {
        const char* what;
        int bytes;  // -1: a folder of that name, -2: a FIFO holding a whole table, -3: a link to /dev/zero
    };
    const Case cases[] = {{"empty", 0},   {"one value short", 20478}, {"odd length", 20479},
                          {"folder", -1}, {"FIFO", -2},               {"link to a device", -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(demfil);
        int fifo = -1;
        if (c.bytes == -1) {
            fs::create_directory(demfil);
        } else if (c.bytes == -2) {
            // Held open for writing, with the bytes waiting: a reader
            // would neither wait at the open nor at the read.
            ASSERT_EQ(::mkfifo(demfil, 0644), 0);
            fifo = ::open(demfil, O_RDWR | O_NONBLOCK);
            ASSERT_GE(fifo, 0);
            const std::vector<uint8_t> table(20480, 0);
            ASSERT_EQ(::write(fifo, table.data(), table.size()), 20480);
        } else if (c.bytes == -3) {
            fs::create_symlink("/dev/zero", demfil);
        } else {
            writefile(std::vector<uint8_t>(static_cast<size_t>(c.bytes), 0));
        }
        EXPECT_EXIT(
            {
                auto d = std::make_unique<Demo>();
                int16_t s[1024];
                demsig(*d, *pc, v, 1024, s);
                std::exit(0);
            },
            [](int st) { return WIFEXITED(st) && WEXITSTATUS(st) != 0; },
            c.bytes < -1 ? "tarvo\\.dat: not a regular file" : "tarvo\\.dat");
        if (fifo >= 0) ::close(fifo);
    }
}

// A table that cannot be written whole stops the program and leaves no
// short file behind, so that the next run builds it again.
TEST_F(DemoFile, FailedWriteLeavesNoFile) {
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = {};
            small.rlim_cur = small.rlim_max = 1000;  // bytes a file may grow to
            ::setrlimit(RLIMIT_FSIZE, &small);
            auto d = std::make_unique<Demo>();
            int16_t s[1024];
            demsig(*d, *pc, v, 1024, s);
            std::exit(0);
        },
        [](int st) { return WIFEXITED(st) && WEXITSTATUS(st) != 0; }, "cannot write tarvo\\.dat");
    EXPECT_TRUE(fs::is_empty(dir.path())) << "neither the file nor its temporary is left";
}

// A run killed while it writes the table leaves no short "tarvo.dat",
// and what it leaves stops no later run: the next one builds the file.
TEST_F(DemoFile, KilledWhileWritingLeavesNoShortFile) {
    EXPECT_EXIT(
        {
            rlimit none = {};
            ::setrlimit(RLIMIT_CORE, &none);
            rlimit small = {};
            small.rlim_cur = small.rlim_max = 1000;  // the next write beyond it kills
            ::setrlimit(RLIMIT_FSIZE, &small);
            auto d = std::make_unique<Demo>();
            int16_t s[1024];
            demsig(*d, *pc, v, 1024, s);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_FALSE(fs::exists(demfil));
    auto d = std::make_unique<Demo>();
    int16_t s[1024];
    demsig(*d, *pc, v, 1024, s);
    auto t = std::make_unique<int16_t[]>(demlen);
    mkdemo(t.get());
    const auto bytes = readfile();
    ASSERT_EQ(bytes.size(), 20480u);
    for (int i = 0; i < demlen; ++i)
        ASSERT_EQ(static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8), t[i]) << "value " << i;
}

TEST_F(DemoFile, LongerFileUsesItsFirst20480Bytes) {
    std::vector<uint8_t> bytes(20482, 0);
    bytes[2 * 1024] = 5;  // frame 2, sample 1
    writefile(bytes);
    auto d = std::make_unique<Demo>();
    int16_t s[1024];
    demsig(*d, *pc, v, 1024, s);
    demsig(*d, *pc, v, 1024, s);
    EXPECT_EQ(s[0], 5);
}

}  // namespace
}  // namespace tarvo
