// The integer-file source: blocks, the rewind at the end, files shorter
// than a block, odd lengths, failed reads; WAVE files played from their
// data chunk; and the data file's open with its status check.
#include "sources/int_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "sources/data_file.h"
#include "sources/source.h"
#include "testing/scratch.h"
#include "watch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

const char* const rdfail = "Problem reading input data file";

// Sample i (0-based) of the test recordings: distinct, both signs, and
// both bytes of each sample matter.
int16_t val(int i) { return static_cast<int16_t>((i + 1) * 37 - 30000); }

std::string le(int16_t s) {
    const auto u = static_cast<uint16_t>(s);
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

// A headerless recording of count samples val(0..count-1), plus tail bytes.
void record(const fs::path& p, int count, const std::string& tail = "") {
    std::ofstream f(p, std::ios::binary);
    for (int i = 0; i < count; ++i) f << le(val(i));
    f << tail;
}

// A WAVE file's sample of the full 16-bit scale as the transform takes
// it: halved towards minus infinity, within -16383..16383.
int16_t half(int16_t s) { return static_cast<int16_t>(std::max(-16383.0, std::floor(s / 2.0))); }

// A block as it must come: samples first .. first+count-1, then zeros;
// wav: a WAVE file's, scaled.
std::vector<int16_t> expect(int n, int first, int count, bool wav = false) {
    std::vector<int16_t> b(static_cast<size_t>(n), 0);
    for (int j = 0; j < count; ++j) b[static_cast<size_t>(j)] = wav ? half(val(first + j)) : val(first + j);
    return b;
}

class IntFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nul, nullptr);
        w = std::make_unique<tst::Watch>(dir.path(), nul);  // a console pause reads its end
        ASSERT_TRUE(w->ok());
        src = std::make_unique<Sources>();
    }
    void TearDown() override {
        clsdat(src->dat);
        w.reset();
        if (nul != nullptr) std::fclose(nul);
    }

    Opened open(const fs::path& p, int16_t jsrc = 3) { return opndat(*src, *w->pc, p.string(), jsrc, srate); }

    // One frame's block of n samples; the block starts out full of junk.
    std::vector<int16_t> frame(int16_t n) {
        std::vector<int16_t> b(1024, 0x5A5A);
        intsig(src->dat, w->v, n, b.data());
        b.resize(static_cast<size_t>(n));
        return b;
    }

    tst::Scratch dir{"tarvo_int"};
    std::FILE* nul = std::fopen("/dev/null", "r");
    std::unique_ptr<tst::Watch> w;
    std::unique_ptr<Sources> src;
    int32_t srate = 6000;
};

// Frame after frame: the block's length, and the recording's samples it
// must hold (first, count), zeros after them.
struct Blk {
    int16_t n;
    int first, count;
};

TEST_F(IntFile, BlocksAndRewind) {
    struct Case {
        const char* name;
        int samples;
        std::string tail;
        std::vector<Blk> frames;
    };
    const Case cases[] = {
        {"2048 at 1024: the halves in turn", 2048, "",
         {{1024, 0, 1024}, {1024, 1024, 1024}, {1024, 0, 1024}, {1024, 1024, 1024}}},
        {"1500 at 1024: the first 1024 every frame", 1500, "",
         {{1024, 0, 1024}, {1024, 0, 1024}, {1024, 0, 1024}}},
        {"300 at 512: its samples, then zeros", 300, "",
         {{512, 0, 300}, {512, 0, 300}, {512, 0, 300}}},
        {"empty: zeros", 0, "", {{1024, 0, 0}, {64, 0, 0}, {1024, 0, 0}}},
        {"odd length, shorter than a block: the last byte unused", 3, "\x7F",
         {{8, 0, 3}, {8, 0, 3}}},
        {"odd length, two blocks and a byte", 2048, "\x7F",
         {{1024, 0, 1024}, {1024, 1024, 1024}, {1024, 0, 1024}}},
        {"blocks of changing length follow on", 2048, "",
         {{512, 0, 512}, {1024, 512, 1024}, {512, 1536, 512}, {1024, 0, 1024}, {128, 1024, 128}}},
        {"exactly one block", 256, "", {{256, 0, 256}, {256, 0, 256}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir / "rec.dat";
        record(p, c.samples, c.tail);
        ASSERT_EQ(open(p), Opened::ok);
        int k = 0;
        for (const Blk& f : c.frames) {
            SCOPED_TRACE("frame " + std::to_string(++k));
            EXPECT_EQ(frame(f.n), expect(f.n, f.first, f.count));
        }
    }
    EXPECT_TRUE(w->nobox());
    EXPECT_EQ(srate, 6000);
}

TEST_F(IntFile, LongerRequestIsCutTo1024) {
    record(dir / "rec.dat", 2048);
    ASSERT_EQ(open(dir / "rec.dat"), Opened::ok);
    std::vector<int16_t> b(1100, 0x5A5A);
    intsig(src->dat, w->v, 1100, b.data());
    EXPECT_EQ(std::vector<int16_t>(b.begin(), b.begin() + 1024), expect(1024, 0, 1024));
    EXPECT_EQ(b[1024], 0x5A5A);
}

// A read that fails: the error box, and zeros where the read left nothing.
TEST_F(IntFile, FailedReadShowsTheBoxAndZeros) {
    src->dat.fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(src->dat.fd, 0);
    EXPECT_EQ(frame(512), expect(512, 0, 0));
    EXPECT_TRUE(w->box(rdfail));
}

// The box's text stays as it is; the file and the system's reason go on
// a console line of their own.
TEST_F(IntFile, FailedReadNamesTheFileAndTheReason) {
    const fs::path p = dir / "rec.dat";
    record(p, 100);
    ASSERT_EQ(open(p), Opened::ok);
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::dup2(folder, src->dat.fd), src->dat.fd);  // its reads now fail
    ::close(folder);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(frame(64), expect(64, 0, 0));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), p.string() + ": Is a directory\n");
    EXPECT_TRUE(w->box(rdfail));
}

TEST_F(IntFile, NoFileOpenShowsTheBoxAndZeros) {
    EXPECT_EQ(frame(256), expect(256, 0, 0));
    EXPECT_TRUE(w->box(rdfail));
}

// The status check of the open: only regular files; the open of a FIFO
// does not wait for a writer.
TEST_F(IntFile, OpenStatus) {
    record(dir / "rec.dat", 10);
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_symlink(dir / "rec.dat", dir / "link");
    fs::create_symlink(dir / "gone", dir / "dangling");
    struct Case {
        std::string name;
        Opened want;
    };
    const Case cases[] = {
        {(dir / "rec.dat").string(), Opened::ok},
        {(dir / "link").string(), Opened::ok},
        {(dir / "missing").string(), Opened::none},
        {(dir / "dangling").string(), Opened::none},
        {(dir / "rec.dat" / "x").string(), Opened::none},
        {"", Opened::none},
        {(dir / "folder").string(), Opened::fail},
        {(dir / "fifo").string(), Opened::fail},
        {"/dev/null", Opened::fail},
        {std::string((dir / "rec.dat").string() + std::string(1, '\0') + "x"), Opened::none},
    };
    for (int16_t jsrc : {int16_t{3}, int16_t{4}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(jsrc) + " " + c.name);
            EXPECT_EQ(opndat(*src, *w->pc, c.name, jsrc, srate), c.want);
            EXPECT_EQ(src->dat.fd >= 0, c.want == Opened::ok);
        }
    }
}

// Opening a data file closes the one open before: the new file gets the
// old one's descriptor, the lowest free.
TEST_F(IntFile, OpeningClosesTheOldFile) {
    record(dir / "a.dat", 4);
    std::ofstream(dir / "b.dat", std::ios::binary) << le(1111) << le(2222);
    ASSERT_EQ(open(dir / "a.dat"), Opened::ok);
    const int old = src->dat.fd;
    EXPECT_EQ(frame(2), expect(2, 0, 2));
    ASSERT_EQ(open(dir / "b.dat"), Opened::ok);
    EXPECT_EQ(src->dat.fd, old);
    EXPECT_EQ(frame(2), (std::vector<int16_t>{1111, 2222}));  // from its start
    EXPECT_EQ(open(dir / "missing"), Opened::none);
    EXPECT_EQ(src->dat.fd, -1);
    EXPECT_EQ(::fcntl(old, F_GETFD), -1);
}

// The real-file reader is reset by an open for source 4 that found the
// file, whether the open succeeded or not.
TEST_F(IntFile, OpenForRealFileResetsItsReader) {
    fs::create_directory(dir / "folder");
    record(dir / "rec.dat", 1);
    const struct {
        const char* name;
        int16_t jsrc;
        bool reset;
    } cases[] = {{"rec.dat", 4, true}, {"folder", 4, true}, {"missing", 4, false}, {"rec.dat", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        src->rel.need = false;
        (void)open(dir / c.name, c.jsrc);
        EXPECT_EQ(src->rel.need, c.reset);
    }
}

// WAVE files for source 3.
struct Wav {
    uint16_t form = 1, chans = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    bool extensible = false;
    uint16_t subform = 1;
    uint16_t align = 0;      // 0: two bytes a channel
    uint32_t fmtlen = 16;    // the "fmt " chunk's length without the extensible part
    int junk = 0;            // chunks before "fmt "
    size_t cut = 0;          // the file cut to this many bytes; 0: whole
    bool junkfirst = false;  // an odd-sized chunk before "fmt "
    bool datafirst = false;  // "data" before "fmt "
    bool nodata = false;
    uint32_t datalen = 0;    // 0: the real length
    int frames = 0;          // sample frames in the data chunk
    bool trailer = false;    // a LIST chunk after the data
};

std::string u16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string u32(uint32_t v) { return u16(static_cast<uint16_t>(v & 0xFFFF)) + u16(static_cast<uint16_t>(v >> 16)); }
std::string chunk(const char* id, const std::string& body) {
    std::string c = std::string(id, 4) + u32(static_cast<uint32_t>(body.size())) + body;
    if (body.size() & 1) c += '\0';
    return c;
}

// Channel c of frame i holds val(i) + 1000 c.
std::string wave(const Wav& w) {
    const uint16_t align = w.align != 0 ? w.align : static_cast<uint16_t>(w.chans * w.bits / 8);
    std::string fmt = u16(w.extensible ? 0xFFFE : w.form) + u16(w.chans) + u32(w.rate) +
                      u32(w.rate * align) + u16(align) + u16(w.bits);
    fmt.resize(w.fmtlen);
    if (w.extensible)
        fmt += u16(22) + u16(w.bits) + u32(3) + u16(w.subform) +
               std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    std::string data;
    for (int i = 0; i < w.frames; ++i)
        for (int c = 0; c < w.chans; ++c) data += le(static_cast<int16_t>(val(i) + 1000 * c));
    std::string dchunk = std::string("data") + u32(w.datalen != 0 ? w.datalen : static_cast<uint32_t>(data.size())) + data;
    std::string body = "WAVE";
    if (w.junkfirst) body += chunk("junk", "odd");
    for (int k = 0; k < w.junk; ++k) body += chunk("LIST", "");
    if (w.datafirst) body += dchunk;
    body += chunk("fmt ", fmt);
    if (!w.datafirst && !w.nodata) body += dchunk;
    if (w.trailer) body += chunk("LIST", "INFOISFT\x06\0\0\0tarvo\0");
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

TEST_F(IntFile, WaveFiles) {
    struct Case {
        const char* name;
        Wav w;
        int32_t rate;         // srate after the open; 6000 (as before) for a refusal
        std::vector<Blk> frames;
        const char* why = nullptr;  // the reason of a refusal; null: the file opens
    };
    auto mk = [](auto f) {
        Wav w;
        f(w);
        return w;
    };
    const Case cases[] = {
        // The trailing chunk's 30 bytes would fill a third block of 8.
        {"mono, a trailing chunk: played from the data chunk only", mk([](Wav& w) { w.frames = 16; w.trailer = true; }),
         22050, {{8, 0, 8}, {8, 8, 8}, {8, 0, 8}}},
        {"stereo: the first channel", mk([](Wav& w) { w.chans = 2; w.frames = 2048; w.rate = 44100; }),
         44100, {{1024, 0, 1024}, {1024, 1024, 1024}, {1024, 0, 1024}}},
        {"shorter than a block", mk([](Wav& w) { w.frames = 100; w.rate = 8000; }), 8000,
         {{512, 0, 100}, {512, 0, 100}}},
        {"extensible 16-bit PCM, 8 channels", mk([](Wav& w) { w.extensible = true; w.chans = 8; w.frames = 64; }),
         22050, {{64, 0, 64}, {64, 0, 64}}},
        {"an odd-sized chunk before fmt", mk([](Wav& w) { w.junkfirst = true; w.frames = 10; }), 22050,
         {{8, 0, 8}, {8, 0, 8}}},
        {"data length beyond the file (a stream's header)",
         mk([](Wav& w) { w.frames = 20; w.datalen = 0xFFFFFFFF; }), 22050, {{16, 0, 16}, {16, 0, 16}}},
        {"64 chunks before the data chunk", mk([](Wav& w) { w.junk = 63; w.frames = 10; }), 22050,
         {{8, 0, 8}}},
        {"the highest rate", mk([](Wav& w) { w.rate = 1000000; w.frames = 10; }), 1000000, {{8, 0, 8}}},
        {"the lowest rate", mk([](Wav& w) { w.rate = 1; w.frames = 10; }), 1, {{8, 0, 8}}},
        // Rates outside 1..1000000 are limited, as the command line's are.
        {"a receiver's 2.4 MHz", mk([](Wav& w) { w.rate = 2400000; w.frames = 10; }), 1000000, {{8, 0, 8}}},
        {"one above the limit", mk([](Wav& w) { w.rate = 1000001; w.frames = 10; }), 1000000, {{8, 0, 8}}},
        {"rate 0", mk([](Wav& w) { w.rate = 0; w.frames = 10; }), 1, {{8, 0, 8}}},
        {"rate beyond 31 bits", mk([](Wav& w) { w.rate = 0x80000000u; w.frames = 10; }), 1000000, {{8, 0, 8}}},
        {"8-bit", mk([](Wav& w) { w.bits = 8; w.frames = 10; }), 6000, {}, "a WAVE file, but not of 16-bit PCM samples"},
        {"24-bit", mk([](Wav& w) { w.bits = 24; w.frames = 10; }), 6000, {}, "a WAVE file, but not of 16-bit PCM samples"},
        {"float", mk([](Wav& w) { w.form = 3; w.bits = 32; w.frames = 10; }), 6000, {},
         "a WAVE file, but not of 16-bit PCM samples"},
        {"extensible float", mk([](Wav& w) { w.extensible = true; w.subform = 3; w.frames = 10; }), 6000, {},
         "a WAVE file, but not of 16-bit PCM samples"},
        {"a fmt chunk of 14 bytes", mk([](Wav& w) { w.fmtlen = 14; w.frames = 10; }), 6000, {},
         "a WAVE file, but not of 16-bit PCM samples"},
        {"9 channels", mk([](Wav& w) { w.chans = 9; w.frames = 10; }), 6000, {},
         "a WAVE file of 16-bit PCM, but not of 1 to 8 channels"},
        {"no channels", mk([](Wav& w) { w.chans = 0; w.frames = 10; }), 6000, {},
         "a WAVE file of 16-bit PCM, but not of 1 to 8 channels"},
        {"block align of one channel in a stereo file", mk([](Wav& w) { w.chans = 2; w.align = 2; w.frames = 10; }),
         6000, {}, "a WAVE file whose block align is not 2 bytes a channel"},
        {"block align of 3 in a mono file", mk([](Wav& w) { w.align = 3; w.frames = 10; }), 6000, {},
         "a WAVE file whose block align is not 2 bytes a channel"},
        {"data before fmt", mk([](Wav& w) { w.datafirst = true; w.frames = 10; }), 6000, {},
         "a WAVE file whose data chunk comes before its \"fmt \" chunk"},
        {"65 chunks before the data chunk", mk([](Wav& w) { w.junk = 64; w.frames = 10; }), 6000, {},
         "a WAVE file with more than 64 chunks before its data chunk"},
        {"no data chunk", mk([](Wav& w) { w.nodata = true; }), 6000, {},
         "a WAVE file whose header is cut short (the file ends before its data chunk)"},
        {"cut inside the fmt chunk", mk([](Wav& w) { w.frames = 10; w.cut = 30; }), 6000, {},
         "a WAVE file whose header is cut short (the file ends before its data chunk)"},
        {"cut inside the data chunk's header", mk([](Wav& w) { w.frames = 10; w.cut = 40; }), 6000, {},
         "a WAVE file whose header is cut short (the file ends before its data chunk)"},
    };
    const fs::path p = dir / "a.wav";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        srate = 6000;
        std::string bytes = wave(c.w);
        if (c.w.cut > 0) bytes.resize(c.w.cut);
        std::ofstream(p, std::ios::binary) << bytes;
        testing::internal::CaptureStdout();
        const Opened o = open(p);
        const std::string said = testing::internal::GetCapturedStdout();
        ASSERT_EQ(o, c.why == nullptr ? Opened::ok : Opened::fail);
        EXPECT_EQ(srate, c.rate);
        if (c.why != nullptr) {
            EXPECT_EQ(said, "");
            EXPECT_EQ(src->dat.fd, -1);
            EXPECT_EQ(std::string(datnote(src->dat)), p.string() + ": " + c.why);
            continue;
        }
        std::string want = "Sample rate of the WAVE file: " + std::to_string(c.w.rate) + " samples/sec\n";
        if (c.rate != static_cast<int32_t>(c.w.rate))
            want += "?sample rate " + std::to_string(c.w.rate) + " is outside 1..1000000 samples/s; " +
                    std::to_string(c.rate) + " is used\n" + p.string() + ": the sample rate of the WAVE file\n";
        EXPECT_EQ(said, want);
        int k = 0;
        for (const Blk& f : c.frames) {
            SCOPED_TRACE("frame " + std::to_string(++k));
            EXPECT_EQ(frame(f.n), expect(f.n, f.first, f.count, true));
        }
    }
    EXPECT_TRUE(w->nobox());
}

// A WAVE file's samples are of the full 16-bit scale and come halved into
// the transform's range, rounded towards minus infinity and -32768 raised
// to -16383, in every channel layout; the same bytes without a header are
// used as they are.
TEST_F(IntFile, WaveSamplesAreScaledHeaderlessOnesAreNot) {
    const std::vector<int16_t> in = {32767, 32766, 16383, 2, 1, 0, -1, -2, -3, -16384, -32767, -32768};
    const std::vector<int16_t> halved = {16383, 16383, 8191, 1, 0, 0, -1, -1, -2, -8192, -16383, -16383};
    std::string data;
    for (int16_t v : in) data += le(v) + le(1234);  // stereo: the second channel is never played
    Wav wv;
    wv.chans = 2;
    std::string file = wave(wv);  // no frames: the samples go in as the data chunk
    file.resize(file.size() - 4);
    file += u32(static_cast<uint32_t>(data.size())) + data;
    const std::string riffsize = u32(static_cast<uint32_t>(file.size() - 8));
    file.replace(4, 4, riffsize);
    std::ofstream(dir / "e.wav", std::ios::binary) << file;
    testing::internal::CaptureStdout();
    ASSERT_EQ(open(dir / "e.wav"), Opened::ok);
    testing::internal::GetCapturedStdout();
    const int16_t n = static_cast<int16_t>(in.size());
    EXPECT_EQ(frame(n), halved);

    std::string raw;
    for (int16_t v : in) raw += le(v);
    std::ofstream(dir / "e.raw", std::ios::binary) << raw;
    ASSERT_EQ(open(dir / "e.raw"), Opened::ok);
    EXPECT_EQ(frame(n), in);
}

// A WAVE file chosen for source 4 is not looked into, and a file that is
// RIFF but not WAVE is a headerless recording like any other.
TEST_F(IntFile, NotWaveFiles) {
    Wav wv;
    wv.frames = 4;
    const std::string riff = wave(wv);
    std::ofstream(dir / "a.wav", std::ios::binary) << riff;
    EXPECT_EQ(open(dir / "a.wav", 4), Opened::ok);
    EXPECT_FALSE(src->dat.wav);
    std::string avi = riff;
    avi.replace(8, 4, "AVI ");
    std::ofstream(dir / "b.avi", std::ios::binary) << avi;
    ASSERT_EQ(open(dir / "b.avi", 3), Opened::ok);
    EXPECT_FALSE(src->dat.wav);
    const std::vector<int16_t> b = frame(2);
    EXPECT_EQ(b[0], static_cast<int16_t>('R' | 'I' << 8));
    EXPECT_EQ(b[1], static_cast<int16_t>('F' | 'F' << 8));
    EXPECT_EQ(srate, 6000);
}

// A file cut short, emptied or removed after it was opened: blocks as from
// a file of what is left (the rewind, zeros), or what the open file still
// holds once its name is gone; never a failed read.
TEST_F(IntFile, FileShrinksOrVanishesAfterTheOpen) {
    struct Case {
        const char* name;
        bool wave;
        long keep;  // bytes left; -1: the name removed
        std::vector<Blk> frames;  // after two of 512 at the start
    };
    const Case cases[] = {
        {"cut to 600 samples: the rewind, then its first 512 each time", false, 1200, {{512, 0, 512}, {512, 0, 512}}},
        {"cut to an odd length", false, 7, {{512, 0, 3}, {512, 0, 3}}},
        {"emptied: zeros", false, 0, {{512, 0, 0}, {1024, 0, 0}}},
        {"removed: read on from the open file", false, -1, {{512, 1024, 512}, {512, 1536, 512}, {512, 0, 512}}},
        {"WAVE data cut to 600 samples", true, 44 + 1200, {{512, 0, 512}, {512, 0, 512}}},
        {"WAVE file cut inside its header: zeros", true, 20, {{512, 0, 0}}},
        {"WAVE file emptied: zeros", true, 0, {{512, 0, 0}}},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path sub = dir / ("case" + std::to_string(++k));
        fs::create_directory(sub);
        tst::Watch box(sub);
        ASSERT_TRUE(box.ok());
        const fs::path p = sub / "rec.dat";
        if (c.wave) {
            Wav w;
            w.frames = 2048;
            std::ofstream(p, std::ios::binary) << wave(w);
        } else {
            record(p, 2048);
        }
        ASSERT_EQ(opndat(*src, *box.pc, p.string(), 3, srate), Opened::ok);
        auto blk = [&](int16_t n) {
            std::vector<int16_t> b(1024, 0x5A5A);
            intsig(src->dat, box.v, n, b.data());
            b.resize(static_cast<size_t>(n));
            return b;
        };
        EXPECT_EQ(blk(512), expect(512, 0, 512, c.wave));
        EXPECT_EQ(blk(512), expect(512, 512, 512, c.wave));
        if (c.keep < 0)
            fs::remove(p);
        else
            fs::resize_file(p, static_cast<uintmax_t>(c.keep));
        ::testing::internal::CaptureStdout();
        int f = 0;
        for (const Blk& b : c.frames) {
            SCOPED_TRACE("frame " + std::to_string(++f));
            EXPECT_EQ(blk(b.n), expect(b.n, b.first, b.count, c.wave));
        }
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(box.nobox());
        clsdat(src->dat);
    }
}

}  // namespace
}  // namespace tarvo
