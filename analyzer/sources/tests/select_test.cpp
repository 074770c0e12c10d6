// The source dialogue, answered on standard input: the menu again for a
// reply that is no source, the board's rate rounded and range-checked,
// the file name whole, only regular files taken, the WAVE file's rate,
// and the end of the input.
#include "sources/select.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "sources/int_file.h"
#include "testing/headless.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using tst::slurp;

// The console's side of the dialogue.
const std::string menu =
    "Signal sources options are...\n"
    "\n"
    "  1.  Internally generated demo signal\n"
    "  2.  A/D on Dalanco-Spry model 10 board\n"
    "  3.  Stream of 16-bit Integer Data from disk file\n"
    "  4.  Real Data from disk file (ie Filter Response)\n"
    "  5.  Other source, via user supplied TSR driver\n"
    "\n"
    "Select a source: ";
const std::string board =
    "Dalanco-Spry board can support sample rates from\n"
    "96 samples/sec to 80000 samples/sec\n"
    "Enter sample rate: ";
// A rejected rate brings back only the rate question, not the menu or the board's introduction, so
// this text holds the reason and the bare prompt, and one copy is expected for each rejected
// reply.
const std::string range = "?The board supports 96 samples/sec to 80000 samples/sec\nEnter sample rate: ";
// The prompt has no newline of its own, and redirected input is not echoed, so whatever is printed
// next follows straight after the space. That is why the expected refusals begin with a line
// break.
const std::string name = "Enter file name: ";
// No such file, with the name and the reason on a line of their own.
std::string nofile(const std::string& note) { return "\n?That file doesn't exist\n" + note + "\n\n"; }
// The refusal, with the file and the reason on a line of their own.
std::string noopen(const std::string& note) { return "\n?File exists, but i was unable to open it.\n" + note + "\n\n"; }

// With k at 0 the result is empty, which is what a case without rejected replies needs.
std::string times(const std::string& s, int k) {
    std::string t;
    for (int i = 0; i < k; ++i) t += s;
    return t;
}

// What the dialogue left: its result, the settings, and the first sample
// of the data file it left open (-1 when none is open).
struct Result {
    // No test accepts -1: a finished dialogue writes 1 or 0. If the result text is empty, the
    // extraction leaves this value in place, so a lost result cannot pass for an input that ended
    // early.
    int ok = -1;
    int jsrc = 0, javg = 0;
    long srate = 0;
    int first = -1;
};

// Plays one scripted conversation per call of run and hands back what it left behind. SetUp lays
// out the files that the replies name; run stores the replies in in.txt and starts child in a
// process of its own; child talks to selsrc and writes its findings to res.txt. Nothing in the
// child's memory reaches the parent, so res.txt and out.txt are the only way back.
class Dialogue : public ::testing::Test {
protected:
    void SetUp() override {
        // The length is given because the text holds zero bytes, at which a plain C string would
        // end. Each data file starts with a different sample, so the first sample read tells which
        // file was opened: 5 here, 7, 8 and 9 below.
        std::ofstream(dir / "ints.dat", std::ios::binary) << std::string("\x05\x00\x06\x00", 4);
        std::ofstream(dir / "my file.dat", std::ios::binary) << std::string("\x07\x00", 2);
        std::ofstream(dir / "r.dat", std::ios::binary) << "1\r\n2\r\n";
        // This name has 30 characters and the next is its first 24. Were a reply cut to 24
        // characters, the shorter file would open and give 9 instead of 8. The 26-letter reply in
        // FileName matches neither file in full, so it must be reported as missing.
        std::ofstream(dir / "abcdefghijklmnopqrstuvwxyz0123", std::ios::binary) << std::string("\x08\x00", 2);
        std::ofstream(dir / "abcdefghijklmnopqrstuvwx", std::ios::binary) << std::string("\x09\x00", 2);
        // A mono WAVE file at 11025 samples/s holding the sample 3.
        const std::string wav = std::string("RIFF\x26\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x11\x2B\0\0\x22\x56\0\0\x02\0\x10\0"
                                            "data\x02\0\0\0\x03\0",
                                            46);
        std::ofstream(dir / "tone.wav", std::ios::binary) << wav;
        // The same at 2 400 000 samples/s holding -3; and
        // its header alone, cut before the data chunk.
        std::string fast = wav;
        // Offset 24 is the rate field of the header, low byte first: 0x00249F00 is 2400000. Offset
        // 44 is the first byte after the 44-byte header, where the single sample lies; 0xFFFD is
        // -3.
        fast.replace(24, 4, std::string("\x00\x9F\x24\x00", 4));
        fast.replace(44, 2, std::string("\xFD\xFF", 2));
        std::ofstream(dir / "fast.wav", std::ios::binary) << fast;
        // Forty bytes keep the four letters that open the data chunk but lose its size and the
        // sample.
        std::ofstream(dir / "cut.wav", std::ios::binary) << wav.substr(0, 40);
        fs::create_directory(dir / "folder");
        // Opening a FIFO for reading normally blocks until a writer appears, and none ever does
        // here, so a dialogue that simply opened it would hang the test.
        ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    }

    // Runs the dialogue in a child process with `input` on its standard
    // input, starting from source 1, averaging on and 6000 samples/s.
    Result run(const std::string& input) {
        std::ofstream(dir / "in.txt", std::ios::binary) << input;
        EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
        Result r;
        // The order must match the one in which child writes the fields.
        std::istringstream(slurp(dir / "res.txt")) >> r.ok >> r.jsrc >> r.javg >> r.srate >> r.first;
        out = slurp(dir / "out.txt");
        return r;
    }

    // Never returns: every path ends in _Exit, with 3 when the redirection fails, 4 when the
    // screen does not open and 0 after a complete run, so the exit status tells a broken set-up
    // from a wrong answer. Descriptors 0 and 1 are replaced before the dialogue starts, and only
    // in this process.
    void child() {
        const int ifd = ::open((dir / "in.txt").c_str(), O_RDONLY);
        const int ofd = ::open((dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (ifd < 0 || ofd < 0 || ::dup2(ifd, 0) < 0 || ::dup2(ofd, 1) < 0) std::_Exit(3);
        tst::Screen s;
        std::string err;
        if (!tst::scropen(s, tst::quiet(), err)) std::_Exit(4);
        auto src = std::make_unique<Sources>();
        int16_t jsrc = 1, javg = 1;
        int32_t srate = 6000;
        const bool ok = selsrc(*src, *s.pc, jsrc, javg, srate);
        int first = -1;
        // One sample is read through intsig whatever the source. For source 4 it therefore shows
        // the raw leading bytes of the text: "1\r" gives 0x31 + 0x0D * 256 = 3377.
        if (src->dat.fd >= 0) {
            int16_t b[1] = {};
            intsig(src->dat, s.v, 1, b);
            first = b[0];
        }
        // Output to a file is held in a buffer and _Exit does not flush it, so without this call
        // out.txt could lack the dialogue's text. The stream for res.txt is a temporary, closed at
        // the end of its statement and so complete before the exit.
        std::fflush(stdout);
        std::ofstream(dir / "res.txt") << ok << ' ' << jsrc << ' ' << javg << ' ' << srate << ' ' << first;
        std::_Exit(0);
    }

    // The replies use bare names such as ints.dat, which are found only because the working
    // directory is this folder; the child inherits it.
    tst::Scratch dir{"tarvo_sel", tst::Cwd::enter};
    std::string out;
};

TEST_F(Dialogue, SourceChoice) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> refused;  // each reply that is no source, as the reason names it
        int jsrc;
    };
    // The wrapping case uses numbers whose low 16 bits look valid: 65537, 4294967297 and -65535
    // would all become 1, and 65541 would become 5. In the last case the line of 100 nines is
    // shown as 80 and three dots.
    const Case cases[] = {
        {"demo", "1\n", {}, 1},
        {"user driver: no rate asked", "5\n", {}, 5},
        {"0, 6 and -1 ask again", "0\n6\n-1\n5\n", {"0", "6", "-1"}, 5},
        {"empty and blank lines passed over", "\n\n  \t\n1\n", {}, 1},
        {"CR LF reply", "5\r\n", {}, 5},
        {"first number of the reply", "  5 , 2\n", {}, 5},
        {"first number after a comma", "5,2\n", {}, 5},
        {"sign", "+5\n", {}, 5},
        {"not an integer asks again", "2.5\nx\n1e0\n5x\n,5\n1\n", {"2.5", "x", "1e0", "5x", ",5"}, 1},
        {"beyond 16 bits does not wrap into range", "65537\n65541\n4294967297\n-65535\n70000\n1\n",
         {"65537", "65541", "4294967297", "-65535", "70000"}, 1},
        {"the reply without its blanks, control bytes shown", " \t7 x\r\n\x1b[2J\n" + std::string(100, '9') + "\n1\n",
         {"7 x", "\\x1B[2J", std::string(80, '9') + "..."}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(c.input);
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(r.jsrc, c.jsrc);
        EXPECT_EQ(r.srate, 6000);
        EXPECT_EQ(r.javg, 1);
        std::string want = menu;
        // A refused reply costs one reason line and a whole new menu, in the order given. Blank
        // lines must leave no mark at all, since the output is compared in full.
        for (const std::string& n : c.refused) want += "?no source " + n + ": choose 1 to 5\n\n" + menu;
        EXPECT_EQ(out, want);
    }
}

TEST_F(Dialogue, BoardRate) {
    struct Case {
        const char* input;
        int again;  // range lines
        long srate;
    };
    // The range applies to the rounded rate: 95.5 becomes 96 and passes while 95.4 becomes 95 and
    // fails; 80000.4 becomes 80000 and passes while 80000.5 becomes 80001 and fails. Exponents are
    // read, so 2205e1 is 22050, but nan, inf, hexadecimal and digits split by a blank are refused.
    // Blank lines do not count as refusals.
    const Case cases[] = {
        {"1234.4\n", 0, 1234},  {"1234.5\n", 0, 1235},        {"6000\n", 0, 6000},
        {"96\n", 0, 96},        {"80000\n", 0, 80000},        {"95.5\n", 0, 96},
        {"80000.4\n", 0, 80000}, {"8e4\n", 0, 80000},         {" 2205e1, 7\n", 0, 22050},
        {"\n\n440\n", 0, 440},
        {"95.4\n80000.5\n0\n-1\n-6000\n1e9\n1e300\n500\n", 7, 500},
        {"x\nnan\ninf\n0x100\n2 000\n440\n", 5, 440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Result r = run(std::string("2\n") + c.input);
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(r.jsrc, 2);
        EXPECT_EQ(r.srate, c.srate);
        EXPECT_EQ(out, menu + board + times(range, c.again));
    }
}

TEST_F(Dialogue, FileName) {
    struct Case {
        const char* name;
        std::string input;
        std::string shows;  // after the first menu
        int jsrc, javg;
        long srate;
        int first;
    };
    // Averaging goes from 1 to 2 with source 4, and the value outlasts a failed choice: a missing
    // file leaves it at 1, but a folder sets it to 2, and choosing source 1 afterwards does not
    // put it back. The rate changes only for a WAVE file opened as source 3. Samples of such a
    // file are halved downwards, so 3 gives 1 and -3 gives -2.
    const Case cases[] = {
        {"integer file", "3\nints.dat\n", name, 3, 1, 6000, 5},
        {"real file: averaging off", "4\nr.dat\n", name, 4, 2, 6000, '1' | '\r' << 8},
        {"trailing blanks are no part of the name", "3\nmy file.dat  \t\n", name, 3, 1, 6000, 7},
        {"blank lines before the name passed over", "3\n\n   \nints.dat\n", name, 3, 1, 6000, 5},
        {"CR LF replies", "3\r\nints.dat\r\n", name, 3, 1, 6000, 5},
        {"a long name is not cut", "3\nabcdefghijklmnopqrstuvwxyz0123\n", name, 3, 1, 6000, 8},
        {"the name cut to 24 characters does not count", "3\nabcdefghijklmnopqrstuvwxyz\n1\n",
         name + nofile("abcdefghijklmnopqrstuvwxyz: No such file or directory") + menu, 1, 1, 6000, -1},
        {"missing file: the menu again", "3\nnone.dat\n3\nints.dat\n",
         name + nofile("none.dat: No such file or directory") + menu + name, 3, 1, 6000, 5},
        {"missing real file leaves averaging", "4\nnone.dat\n1\n",
         name + nofile("none.dat: No such file or directory") + menu, 1, 1, 6000, -1},
        {"a path through a file", "3\nints.dat/x\n1\n", name + nofile("ints.dat/x: Not a directory") + menu, 1, 1,
         6000, -1},
        {"a folder", "3\nfolder\n1\n", name + noopen("folder: a folder, not a file") + menu, 1, 1, 6000, -1},
        {"a FIFO", "3\nfifo\n1\n", name + noopen("fifo: not a regular file") + menu, 1, 1, 6000, -1},
        {"a name with control bytes, shown", "3\nn\x1b[2J\x01.dat\n1\n",
         name + nofile("n\\x1B[2J\\x01.dat: No such file or directory") + menu, 1, 1, 6000, -1},
        {"a long missing name, cut", "3\n" + std::string(100, 'n') + "\n1\n",
         name + nofile(std::string(80, 'n') + "...: No such file or directory") + menu, 1, 1, 6000, -1},
        {"a device", "3\n/dev/null\n1\n", name + noopen("/dev/null: not a regular file") + menu, 1, 1, 6000, -1},
        {"a folder as real file: averaging off all the same", "4\nfolder\n1\n",
         name + noopen("folder: a folder, not a file") + menu, 1, 2, 6000, -1},
        // Its sample, 3, halved towards minus infinity as the board's are.
        {"a WAVE file: its rate", "3\ntone.wav\n", name + "Sample rate of the WAVE file: 11025 samples/sec\n", 3, 1,
         11025, 1},
        {"a WAVE file's rate beyond the limit: the pause, and the limit", "3\nfast.wav\n\n",
         name + "Sample rate of the WAVE file: 2400000 samples/sec\n"
                "?sample rate 2400000 is outside 1..1000000 samples/s; 1000000 is used\n"
                "fast.wav: the sample rate of the WAVE file\n",
         3, 1, 1000000, -2},
        {"a WAVE file cut short: its reason", "3\ncut.wav\n1\n",
         name + noopen("cut.wav: a WAVE file whose header is cut short (the file ends before its data chunk)") + menu, 1,
         1, 6000, -1},
        {"a WAVE file for source 4 is text", "4\ntone.wav\n", name, 4, 2, 6000, 'R' | 'I' << 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(c.input);
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(r.jsrc, c.jsrc);
        EXPECT_EQ(r.javg, c.javg);
        EXPECT_EQ(r.srate, c.srate);
        // A first sample of -1 also proves that a refused file was not left open.
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(out, menu + c.shows);
    }
}

// The end of the input at any prompt: false, and what was chosen so far.
TEST_F(Dialogue, InputEnds) {
    struct Case {
        std::string input;
        std::string shows;
        int jsrc;
    };
    // The source code is stored as soon as it is accepted, before the rate or file name is asked,
    // so it stays at 2, 3 or 4 although the dialogue fails. A refused 7 leaves the starting 1. The
    // last case shows that a final reply without a newline still counts.
    const Case cases[] = {
        {"", menu, 1},
        {"\n \n", menu, 1},
        {"7\n", menu + "?no source 7: choose 1 to 5\n\n" + menu, 1},
        {"2\n", menu + board, 2},
        {"2\n0\n", menu + board + range, 2},
        {"3\n", menu + name, 3},
        {"3\nnone.dat\n", menu + name + nofile("none.dat: No such file or directory") + menu, 3},
        {"4", menu + name, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Result r = run(c.input);
        EXPECT_EQ(r.ok, 0);
        EXPECT_EQ(r.jsrc, c.jsrc);
        // The rate is still the starting one, even after the refused 0: only an accepted rate is
        // stored.
        EXPECT_EQ(r.srate, 6000);
        EXPECT_EQ(out, c.shows);
    }
}

}  // namespace
}  // namespace tarvo
