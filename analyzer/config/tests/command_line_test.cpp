// The command line: options anywhere in the tail, run together or apart,
// the last of one kind in the search order winning, data files opened (or
// the demo signal kept after the message), the rate read, rounded and
// limited, and the text inside a file name that counts as an option too.
#include "config/command_line/command_line.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "sources/source.h"
#include "testing/headless.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

const std::string nofile = "?unable to open input data file you specified\n";
const std::string norate = "?don't understand the sample rate you specified\n";

struct Set {
    int16_t jdsp, jsrc, jwdw, javg;
    int32_t srate;
};
// What the ini file (or the defaults) left before the command line.
constexpr Set before{2, 1, 3, 1, 8000};

struct Out {
    Set s = before;
    std::string out;  // the console
    std::unique_ptr<Sources> src = std::make_unique<Sources>();
};

// cmdlin on `line` in the current folder, the console captured and its
// replies at the end of input.
Out cmdrun(const std::string& line) {
    Out r;
    std::string err;
    tst::PcPtr pc = tst::hlopen(tst::quiet(), err);
    if (pc == nullptr) {
        ADD_FAILURE() << err;
        return r;
    }
    testing::internal::CaptureStdout();
    cmdlin(*r.src, *pc, line, r.s.jdsp, r.s.jsrc, r.s.jwdw, r.s.javg, r.s.srate);
    r.out = testing::internal::GetCapturedStdout();
    return r;
}

class Cmdlin : public testing::Test {
protected:
    void SetUp() override {
        // The console pauses read their replies from an empty input.
        const int null = ::open("/dev/null", O_RDONLY);
        ASSERT_GE(null, 0);
        saved = ::dup(0);
        ::dup2(null, 0);
        ::close(null);
        std::ofstream(dir / "rec.dat") << std::string(4096, '\0');
        std::ofstream(dir / "r.dat") << "1\n-.5\n";
        std::ofstream(dir / "my-wb.dat") << std::string(64, '\0');
    }
    void TearDown() override {
        ::dup2(saved, 0);
        ::close(saved);
    }
    tst::Scratch dir{"cmdlin", tst::Cwd::enter};
    int saved = -1;
};

TEST_F(Cmdlin, Options) {
    struct Case {
        std::string line;
        Set want;
        std::string out;  // the console pauses, in order
    };
    const Case cases[] = {
        {"", before, ""},
        {" -dc -wb -sr20000", {1, 1, 3, 1, 20000}, ""},
        {" -dc-wb-sr20000", {1, 1, 3, 1, 20000}, ""},
        {" -wr", {2, 1, 1, 1, 8000}, ""},
        {" -wh -wr", {2, 1, 2, 1, 8000}, ""},
        {" -wr -wb", {2, 1, 3, 1, 8000}, ""},
        {" -wb -wr", {2, 1, 3, 1, 8000}, ""},
        {" -su", {2, 5, 3, 1, 8000}, ""},
        {" -s3 -su", {2, 2, 3, 1, 8000}, ""},
        {" -su -sd", {2, 1, 3, 1, 8000}, ""},
        {" -DC -WB -SR100 -Sfrec.dat", before, ""},
        {" -sfrec.dat", {2, 3, 3, 1, 8000}, ""},
        // The file and the reason on a line after the fixed text.
        {" -sf rec.dat", {2, 1, 3, 1, 8000}, nofile + "no file name\n"},
        {" -sf", {2, 1, 3, 1, 8000}, nofile + "no file name\n"},
        {" -sfmissing.dat", {2, 1, 3, 1, 8000}, nofile + "missing.dat: No such file or directory\n"},
        {" -sf.", {2, 1, 3, 1, 8000}, nofile + ".: a folder, not a file\n"},
        // The name as typed, control bytes shown and cut to 80 characters.
        {" -sfa\x1b[2J.dat", {2, 1, 3, 1, 8000}, nofile + "a\\x1B[2J.dat: No such file or directory\n"},
        {" -sf" + std::string(100, 'n'), {2, 1, 3, 1, 8000},
         nofile + std::string(80, 'n') + "...: No such file or directory\n"},
        {" -sgr.dat", {2, 4, 3, 2, 8000}, ""},
        {" -sgmissing.dat", {2, 1, 3, 2, 8000}, nofile + "missing.dat: No such file or directory\n"},
        {" -sfrec.dat -sgr.dat", {2, 4, 3, 2, 8000}, ""},
        {" -sgr.dat -sfrec.dat", {2, 4, 3, 2, 8000}, ""},
        {" -sfmy-wb.dat -wr", {2, 3, 3, 1, 8000}, ""},
        {" -sr6000.4", {2, 1, 3, 1, 6000}, ""},
        {" -sr6000.5", {2, 1, 3, 1, 6001}, ""},
        {" -sr2E4", {2, 1, 3, 1, 20000}, ""},
        {" -sr1.5e3", {2, 1, 3, 1, 1500}, ""},
        {" -srabc", {2, 1, 3, 1, 6000}, norate},
        {" -sr", {2, 1, 3, 1, 6000}, norate},
        {" -sr0x100", {2, 1, 3, 1, 6000}, norate},
        {" -srinf", {2, 1, 3, 1, 6000}, norate},
        {" -sr20000-dc", {1, 1, 3, 1, 6000}, norate},
        {" -sr0", {2, 1, 3, 1, 1},
         "?sample rate 0 is outside 1..1000000 samples/s; 1 is used\n"},
        // A rate outside the range is named as typed, not as rounded.
        {" -sr-5", {2, 1, 3, 1, 1},
         "?sample rate -5 is outside 1..1000000 samples/s; 1 is used\n"},
        {" -sr-1", {2, 1, 3, 1, 1},
         "?sample rate -1 is outside 1..1000000 samples/s; 1 is used\n"},
        {" -sr-100", {2, 1, 3, 1, 1},
         "?sample rate -100 is outside 1..1000000 samples/s; 1 is used\n"},
        {" -sr0.4", {2, 1, 3, 1, 1},
         "?sample rate 0.4 is outside 1..1000000 samples/s; 1 is used\n"},
        {" -sr0.5", {2, 1, 3, 1, 1}, ""},
        {" -sr1000000.4", {2, 1, 3, 1, 1000000}, ""},
        {" -sr1000000.5", {2, 1, 3, 1, 1000000},
         "?sample rate 1000000.5 is outside 1..1000000 samples/s; 1000000 is used\n"},
        {" -sr5e6", {2, 1, 3, 1, 1000000},
         "?sample rate 5e6 is outside 1..1000000 samples/s; 1000000 is used\n"},
        // Only the first 10 characters of the number are read, and a
        // notice says so when there were more.
        {" -sr123456789012", {2, 1, 3, 1, 1000000},
         "?sample rate 123456789012: only its first 10 characters, 1234567890, are read\n"
         "?sample rate 1234567890 is outside 1..1000000 samples/s; 1000000 is used\n"},
        {" -sr44100.00001", {2, 1, 3, 1, 44100},
         "?sample rate 44100.00001: only its first 10 characters, 44100.0000, are read\n"},
        {" -sr1.00000000001e4", {2, 1, 3, 1, 1},
         "?sample rate 1.00000000001e4: only its first 10 characters, 1.00000000, are read\n"},
        {" -sr44100.0000", {2, 1, 3, 1, 44100}, ""},
        {" -sr\x01\x1b[2J-----------", {2, 1, 3, 1, 6000},
         "?sample rate \\x01\\x1B[2J-----------: only its first 10 characters, \\x01\\x1B[2J-----, are read\n" +
             norate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.line + "\"");
        const Out r = cmdrun(c.line);
        EXPECT_EQ(r.s.jdsp, c.want.jdsp);
        EXPECT_EQ(r.s.jsrc, c.want.jsrc);
        EXPECT_EQ(r.s.jwdw, c.want.jwdw);
        EXPECT_EQ(r.s.javg, c.want.javg);
        EXPECT_EQ(r.s.srate, c.want.srate);
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(Cmdlin, SecondDataFileClosesTheFirst) {
    const Out r = cmdrun(" -sfrec.dat -sgr.dat");
    ASSERT_GE(r.src->dat.fd, 0);
    struct stat open {}, want {};
    ASSERT_EQ(::fstat(r.src->dat.fd, &open), 0);
    ASSERT_EQ(::stat("r.dat", &want), 0);
    EXPECT_EQ(open.st_ino, want.st_ino);
    // The file of -sf is no longer open: only one descriptor refers to
    // either file.
    int held = 0;
    for (int fd = 3; fd < 256; ++fd) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 0) {
            struct stat rec {};
            ::stat("rec.dat", &rec);
            held += st.st_ino == rec.st_ino && st.st_dev == rec.st_dev;
        }
    }
    EXPECT_EQ(held, 0);
}

}  // namespace
}  // namespace tarvo
