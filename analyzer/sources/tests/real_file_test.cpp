// The real-file source: the forms of its lines, the count of values on
// every acquisition, the padding, the bounds, and a line that holds no
// number.
#include "sources/real_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sources/data_file.h"
#include "sources/source.h"
#include "testing/scratch.h"
#include "watch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

const char* const rdfail = "Problem reading input data file";

// A file of the values 1..count, one a line, each line ending in `end`.
std::string series(int count, const char* end = "\n") {
    std::string t;
    for (int i = 1; i <= count; ++i) t += std::to_string(i) + end;
    return t;
}

std::vector<float> upto(int count, int n) {
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < count && i < n; ++i) v[static_cast<size_t>(i)] = static_cast<float>(i + 1);
    return v;
}

class RealFile : public ::testing::Test {
protected:
    void SetUp() override {
        w = std::make_unique<tst::Watch>(dir.path());
        ASSERT_TRUE(w->ok());
        src = std::make_unique<Sources>();
    }
    void TearDown() override { clsdat(src->dat); }

    // Writes text as the file and opens it for source 4, as the dialogue does.
    void use(const std::string& text) {
        write(text);
        int32_t srate = 6000;
        ASSERT_EQ(opndat(*src, *w->pc, path.string(), 4, srate), Opened::ok);
    }
    // Rewrites the open file in place (the same file, truncated).
    void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // One acquisition of n values; reals and the count start out as junk.
    std::vector<float> get(int16_t n) {
        std::vector<float> r(1024, -77.0f);
        count = -99;
        relsig(src->rel, src->dat, w->v, n, &count, r.data());
        r.resize(static_cast<size_t>(n));
        return r;
    }

    tst::Scratch dir{"tarvo_rel"};
    fs::path path = dir / "r.dat";
    std::unique_ptr<tst::Watch> w;
    std::unique_ptr<Sources> src;
    int16_t count = -99;
};

TEST_F(RealFile, FormsAndCounts) {
    struct Case {
        const char* name;
        std::string text;
        int16_t n;
        std::vector<float> head;  // the first values, zeros after them
        int16_t count;
    };
    const std::string longline = "7" + std::string(300, ' ') + std::string(300, 'x') + "\n8\n";
    const Case cases[] = {
        {"51 values at 128 points", series(51), 128, upto(51, 51), 51},
        {"empty", "", 1024, {}, 0},
        {"2000 values: the first 1024", series(2000), 1024, upto(1024, 1024), 1024},
        {"first number of a line only", "1.5e-3 7\n-2\n", 64, {1.5e-3f, -2.0f}, 2},
        {"CR LF lines", series(5, "\r\n"), 64, upto(5, 5), 5},
        {"blank lines passed over", "\n1\n\n  \n\t\r\n2\n\r\n\n", 64, {1.0f, 2.0f}, 2},
        {"tabs and blanks before, commas after", "\t 3,4\n  -0.5\t9\n", 64, {3.0f, -0.5f}, 2},
        {"all forms", "+.5\n3.\n1E2\n-7.5e-1\n0.000000E+00\n12\n", 64, {0.5f, 3.0f, 100.0f, -0.75f, 0.0f, 12.0f}, 6},
        {"no line end at the end", "1\n2", 64, {1.0f, 2.0f}, 2},
        {"over-long line: its rest is not the next line", longline, 64, {7.0f, 8.0f}, 2},
        {"more values than points", series(100), 64, upto(64, 64), 100},
        {"a number cut at the end of the kept line",
         std::string(254, ' ') + "12345\n", 64, {1.0f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.text);
        std::vector<float> want(static_cast<size_t>(c.n), 0.0f);
        std::copy(c.head.begin(), c.head.end(), want.begin());
        EXPECT_EQ(get(c.n), want);
        EXPECT_EQ(count, c.count);
    }
    EXPECT_TRUE(w->nobox());
}

// After the read, acquisitions copy from the array: a larger block takes
// more of the padded values, the file is not read again, and the count
// cell gets the count every time.
TEST_F(RealFile, ReadOnceCountEveryTime) {
    use(series(51));
    EXPECT_EQ(get(128), upto(51, 128));
    write(series(3));
    EXPECT_EQ(get(1024), upto(51, 1024));
    EXPECT_EQ(count, 51);
    EXPECT_EQ(get(64), upto(51, 64));
    EXPECT_EQ(count, 51);
    // A reset reads the file again, from its top.
    relsig(src->rel, src->dat, w->v, -1, nullptr, nullptr);
    EXPECT_EQ(get(128), upto(3, 128));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(w->nobox());
}

TEST_F(RealFile, ResetTouchesNothingElse) {
    use(series(2));
    std::vector<float> r(4, -77.0f);
    int16_t cell = -99;
    relsig(src->rel, src->dat, w->v, 0, &cell, r.data());
    relsig(src->rel, src->dat, w->v, -1, &cell, r.data());
    EXPECT_EQ(cell, -99);
    EXPECT_EQ(r, std::vector<float>(4, -77.0f));
    EXPECT_TRUE(src->rel.need);
}

// A line that holds no number: the box, zeros and count 0; the next
// acquisition reads the file again from its top, not from that line on.
TEST_F(RealFile, LineWithoutNumber) {
    const char* const bad[] = {"nan", "inf", "-Infinity", "0x10", "0x1p3", "abc", "1.5x", "1e39",
                               ",5", "e5", ".", "+-1"};
    int k = 0;
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        const fs::path sub = dir / ("case" + std::to_string(++k));
        fs::create_directory(sub);
        tst::Watch box(sub);
        ASSERT_TRUE(box.ok());
        use(std::string("1\n2\n") + b + "\n4\n");
        std::vector<float> r(128, -77.0f);
        count = -99;
        ::testing::internal::CaptureStdout();
        relsig(src->rel, src->dat, box.v, 128, &count, r.data());
        // The box's text as it is; the file and the line on the console.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), path.string() + ": line 3 holds no number\n");
        EXPECT_EQ(r, std::vector<float>(128, 0.0f));
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(box.box(rdfail));
        // Mended in place: read again from the top.
        write("5\n6\n7\n");
        EXPECT_EQ(get(4), (std::vector<float>{5.0f, 6.0f, 7.0f, 0.0f}));
        EXPECT_EQ(count, 3);
    }
}

// Blank lines count in the line number; a read that fails names the
// system's reason.
TEST_F(RealFile, FailureLineNamesTheFileAndTheReason) {
    struct Case {
        const char* name;
        std::string text;
        bool folder;  // reads of the open file fail
        std::string why;
    };
    const Case cases[] = {
        {"after blank lines", "1\n\n  \nx\n", false, "line 4 holds no number"},
        {"a failed read", "1\n", true, "Is a directory"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path sub = dir / ("case" + std::to_string(++k));
        fs::create_directory(sub);
        tst::Watch box(sub);
        ASSERT_TRUE(box.ok());
        use(c.text);
        if (c.folder) {
            const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::dup2(fd, src->dat.fd), src->dat.fd);
            ::close(fd);
        }
        std::vector<float> r(8, -77.0f);
        ::testing::internal::CaptureStdout();
        relsig(src->rel, src->dat, box.v, 8, &count, r.data());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), path.string() + ": " + c.why + "\n");
        EXPECT_TRUE(box.box(rdfail));
    }
}

// A file cut short, emptied or removed between the open and the read, or
// before a reset reads it again: the values that are left (none: zeros and
// count 0), or what the open file still holds once its name is gone; no
// box.
TEST_F(RealFile, FileShrinksOrVanishesAfterTheOpen) {
    struct Case {
        const char* name;
        bool reset;  // read once before the change, then reset
        long keep;   // bytes left; -1: the name removed
        int count;
    };
    const Case cases[] = {
        {"cut before the read", false, 6, 3},       // "1\n2\n3\n"
        {"cut inside a line", false, 5, 3},         // "1\n2\n3"
        {"emptied before the read", false, 0, 0},
        {"removed before the read", false, -1, 20},
        {"cut before a reset's read", true, 4, 2},
        {"emptied before a reset's read", true, 0, 0},
        {"removed before a reset's read", true, -1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(series(20));
        if (c.reset) {
            EXPECT_EQ(get(32), upto(20, 32));
            relsig(src->rel, src->dat, w->v, -1, nullptr, nullptr);
        }
        if (c.keep < 0)
            fs::remove(path);
        else
            fs::resize_file(path, static_cast<uintmax_t>(c.keep));
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(get(32), upto(c.count, 32));
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        clsdat(src->dat);
    }
    EXPECT_TRUE(w->nobox());
}

// A line must end within 64 KB after its kept characters: one that ends
// right there is read, one character more and the reading stops with the
// reason, however much of the file is left (a 20 GB sparse file of NULs is
// given up at once, not read through).
TEST_F(RealFile, ALineWithoutAnEndNearIsGivenUp) {
    const size_t limit = static_cast<size_t>(linmax) + linfar;  // characters before the line end
    struct Case {
        const char* name;
        std::string text;
        long long grow;  // the file then made this long, its rest a hole
        std::vector<float> vals;
        const char* why;   // null: read
    };
    const Case cases[] = {
        {"ends at the limit", "1" + std::string(limit - 1, ' ') + "\n2\n", 0, {1.0f, 2.0f, 0.0f}, nullptr},
        {"one past the limit", "1" + std::string(limit, ' ') + "\n2\n", 0, {0.0f, 0.0f, 0.0f},
         "line 1 has no line end within its first 64 KB"},
        {"20 GB without a line end", "1\n\n3", 20LL << 30, {0.0f, 0.0f, 0.0f},
         "line 3 has no line end within its first 64 KB"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path sub = dir / ("case" + std::to_string(++k));
        fs::create_directory(sub);
        tst::Watch box(sub);
        ASSERT_TRUE(box.ok());
        use(c.text);
        if (c.grow > 0) {
            ASSERT_EQ(::truncate(path.c_str(), c.grow), 0);
        }
        std::vector<float> r(3, -77.0f);
        count = -99;
        ::testing::internal::CaptureStdout();
        const auto t0 = std::chrono::steady_clock::now();
        relsig(src->rel, src->dat, box.v, 3, &count, r.data());
        const auto took = std::chrono::steady_clock::now() - t0;
        const std::string said = ::testing::internal::GetCapturedStdout();
        clsdat(src->dat);
        fs::remove(path);
        EXPECT_LT(took, std::chrono::milliseconds(500));
        EXPECT_EQ(r, c.vals);
        if (c.why == nullptr) {
            EXPECT_EQ(count, 2);
            EXPECT_EQ(said, "");
            EXPECT_TRUE(box.nobox());
        } else {
            EXPECT_EQ(count, 0);
            EXPECT_EQ(said, path.string() + ": " + c.why + "\n");
            EXPECT_TRUE(box.box(rdfail));
        }
    }
}

TEST_F(RealFile, FailedReadOrNoFile) {
    EXPECT_EQ(get(64), std::vector<float>(64, 0.0f));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(w->box(rdfail));
}

}  // namespace
}  // namespace tarvo
