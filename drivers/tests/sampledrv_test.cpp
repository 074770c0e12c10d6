// The sample driver as the analyzer calls it: declining to load without
// its input, a file's samples (scaled to the transform's range, zeros at
// the end, aligned as the file grows), and a named pipe opened before its writer comes, waited on
// for at most a second, given zeros while no writer is there, and
// followed again when one comes back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tarvodrv.h"
#include "testing/scratch.h"

namespace {

namespace tst = tarvo::tst;

// Little-endian bytes of the samples.
std::string bytes(const std::vector<int>& s) {
    std::string b;
    for (int v : s) {
        const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
        b += static_cast<char>(u & 0xFF);
        b += static_cast<char>(u >> 8);
    }
    return b;
}

class Sampledrv : public ::testing::Test {
protected:
    void SetUp() override {
        lib = ::dlopen(SAMPLEDRV_SO, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << ::dlerror();
        load = reinterpret_cast<tarvo_load_fn*>(::dlsym(lib, "tarvo_load"));
        unload = reinterpret_cast<tarvo_unload_fn*>(::dlsym(lib, "tarvo_unload"));
        call = reinterpret_cast<tarvo_driver_fn*>(::dlsym(lib, "tarvo_driver"));
        entry = static_cast<const unsigned char*>(::dlsym(lib, "tarvo_entry"));
        ASSERT_TRUE(load && unload && call && entry);
    }
    void TearDown() override {
        if (loaded) unload();
        if (lib != nullptr) ::dlclose(lib);
        if (had) setenv("SAMPLEDRV_INPUT", old.c_str(), 1);
        else unsetenv("SAMPLEDRV_INPUT");
    }
    // tarvo_load with SAMPLEDRV_INPUT = input (unset for nullptr); the
    // reason when it declines, empty when it loads.
    std::string open(const char* input) {
        if (input != nullptr) setenv("SAMPLEDRV_INPUT", input, 1);
        else unsetenv("SAMPLEDRV_INPUT");
        char why[256] = {};
        loaded = load(why, sizeof why) == 0;
        return loaded ? "" : why;
    }
    // An acquisition of n samples.
    std::vector<int> block(int n) {
        std::vector<unsigned char> buf(2 * n, 0xA5);
        call(static_cast<uint16_t>(n), buf.data());
        std::vector<int> s(n);
        for (int i = 0; i < n; ++i) s[i] = static_cast<int16_t>(static_cast<uint16_t>(buf[2 * i] | buf[2 * i + 1] << 8));
        return s;
    }

    tst::Scratch dir{"sampledrv"};
    void* lib = nullptr;
    tarvo_load_fn* load = nullptr;
    tarvo_unload_fn* unload = nullptr;
    tarvo_driver_fn* call = nullptr;
    const unsigned char* entry = nullptr;
    bool loaded = false;
    const char* was = std::getenv("SAMPLEDRV_INPUT");
    bool had = was != nullptr;
    std::string old = was != nullptr ? was : "";
};

TEST_F(Sampledrv, EntryCarriesTheSignature) {
    for (int i = 3; i < 7; ++i) EXPECT_EQ(entry[i], 0xFA) << i;
}

TEST_F(Sampledrv, DeclinesWithoutItsInput) {
    const std::string missing = (dir / "none.raw").string();
    struct Case {
        const char* input;
        std::string says;
    };
    const Case cases[] = {
        {nullptr, "SAMPLEDRV_INPUT is not set: give it the file or named pipe of the samples"},
        {"", "SAMPLEDRV_INPUT is not set: give it the file or named pipe of the samples"},
        {missing.c_str(), "cannot open SAMPLEDRV_INPUT \"" + missing + "\": No such file or directory"},
        {dir.path().c_str(), "cannot read SAMPLEDRV_INPUT \"" + dir.path().string() + "\": it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input ? c.input : "(unset)");
        EXPECT_EQ(open(c.input), c.says);
    }
}

// A file: its samples block by block, scaled as the analyzer scales its
// board's feed (shifted right by one, towards minus infinity, within the
// transform's +-16383), a last half sample never used, then zeros.
TEST_F(Sampledrv, FileThenZeros) {
    std::vector<int> s = {32767, -32768, -32767, 1, -1, 2, -3, 16000, 0, 12345};
    std::ofstream(dir / "in.raw", std::ios::binary) << bytes(s) + bytes({400}) + "\x07";
    ASSERT_EQ(open((dir / "in.raw").c_str()), "");
    int32_t rate = 8000;
    EXPECT_EQ(call(0xFFFF, reinterpret_cast<unsigned char*>(&rate)), 0);
    EXPECT_EQ(block(4), (std::vector<int>{16383, -16383, -16383, 0}));
    EXPECT_EQ(block(4), (std::vector<int>{-1, 1, -2, 8000}));
    EXPECT_EQ(block(4), (std::vector<int>{0, 6172, 200, 0}));
    EXPECT_EQ(block(1024), std::vector<int>(1024, 0));
    // A file that grows is followed.
    std::ofstream(dir / "in.raw", std::ios::binary | std::ios::app) << bytes({0, 0, 0, 0});
    EXPECT_EQ(block(2), (std::vector<int>{0, 0}));
}

// A regular file that grows by odd numbers of bytes keeps its samples
// aligned: the half sample at its end is given up, and its other half
// when the file grows, as in a pipe whose writer stalls. The samples as
// the analyzer gets them: 1000 .. 7000 shifted right by one.
TEST_F(Sampledrv, FileGrowingByOddBytesStaysAligned) {
    const std::string all = bytes({1000, 2000, 3000, 4000, 5000, 6000, 7000});
    const auto grow = [&](size_t from, size_t to) {
        std::ofstream(dir / "in.raw", std::ios::binary | std::ios::app) << all.substr(from, to - from);
    };
    grow(0, 3);  // 1000 and half of 2000
    ASSERT_EQ(open((dir / "in.raw").c_str()), "");
    EXPECT_EQ(block(2), (std::vector<int>{500, 0}));
    EXPECT_EQ(block(2), (std::vector<int>{0, 0}));  // nothing more yet
    grow(3, 8);  // the rest of 2000, 3000, 4000
    EXPECT_EQ(block(2), (std::vector<int>{1500, 2000}));
    grow(8, 11);  // 5000 and half of 6000
    EXPECT_EQ(block(2), (std::vector<int>{2500, 0}));
    grow(11, 14);  // the rest of 6000, 7000
    EXPECT_EQ(block(2), (std::vector<int>{3500, 0}));
}

// A named pipe: the load does not wait for a writer; with none the
// blocks are zeros at once; a writer that comes late is read from; a
// writer that stalls gives the part of the block it wrote within the
// second and zeros after it, and the sample it left half written is given
// up whole; after the writer leaves, zeros until another comes.
TEST_F(Sampledrv, PipeWithALateWriter) {
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(open(fifo.c_str()), "");
    EXPECT_EQ(block(256), std::vector<int>(256, 0));
    EXPECT_EQ(block(256), std::vector<int>(256, 0));

    int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(w, 0);
    std::vector<int> ramp(300);
    for (int i = 0; i < 300; ++i) ramp[i] = 2 * i;
    const std::string b = bytes(ramp);
    ASSERT_EQ(::write(w, b.data(), b.size()), static_cast<ssize_t>(b.size()));
    std::vector<int> want(256);
    for (int i = 0; i < 256; ++i) want[i] = i;
    EXPECT_EQ(block(256), want);
    // 44 samples and half of one more, then the writer stalls.
    ASSERT_EQ(::write(w, "\x10\x00\x20", 3), 3);
    std::vector<int> part(128, 0);
    for (int i = 0; i < 44; ++i) part[i] = 256 + i;
    part[44] = 8;
    EXPECT_EQ(block(128), part);
    ASSERT_EQ(::write(w, "\x00", 1), 1);  // the rest of that sample
    ASSERT_EQ(::write(w, bytes({600, 602}).data(), 4), 4);
    EXPECT_EQ(block(2), (std::vector<int>{300, 301}));
    ::close(w);
    EXPECT_EQ(block(64), std::vector<int>(64, 0));

    w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(w, 0);
    ASSERT_EQ(::write(w, bytes({-50, 50}).data(), 4), 4);
    EXPECT_EQ(block(2), (std::vector<int>{-25, 25}));
    ::close(w);
}

}  // namespace
