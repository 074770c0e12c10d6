// The ini file: every key with its checks, the line rules (comments, CR
// LF, tabs, the 80-character cut, the 1000-line limit), the value field,
// and where the file is looked for. The colour clash and the sample-rate
// pause end or stop the program; the start-up tests run those.
#include "config/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/pc.h"
#include "testing/headless.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

// The ten settings rdini reads, with their built-in defaults.
struct Ini {
    // These initialisers double as the starting values that read() hands to rdini, so a case that
    // expects Ini{} says that the file changed nothing.
    int16_t bg = 56, wa = 57, wb = 58, gr = 4, mk = 62;
    // 32 bits wide because the cases go up to 44100, beyond the 32767 an int16_t holds.
    int32_t srate = 6000;
    int16_t jgrat = 3, jsrc = 1, intno = 241, jtrc = 0;
    // Compares all ten members, so a key that also disturbs some other setting fails its case.
    bool operator==(const Ini&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints both sides of a failed EXPECT_EQ
// with it, so it has to stay in the namespace of Ini.
std::ostream& operator<<(std::ostream& os, const Ini& s) {
    return os << "bg " << s.bg << " wa " << s.wa << " wb " << s.wb << " gr " << s.gr << " mk " << s.mk
              << " srate " << s.srate << " jgrat " << s.jgrat << " jsrc " << s.jsrc << " intno " << s.intno
              << " jtrc " << s.jtrc;
}

// A bare name such as "tarvo.ini" has an empty parent path, which cannot be created as a folder;
// "." stands in for it. The stream is a temporary, closed at the end of its statement, so the text
// is on file before a caller reads it.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Each test gets its own scratch folder and works inside it, so the relative name "tarvo.ini" is
// the file in the current folder.
struct IniFile : ::testing::Test {
    tst::Scratch dir{"ini", tst::Cwd::enter};
    // Opens a new headless machine and starts from fresh defaults on each call, so nothing carries
    // over from the case before. If the machine does not open, the failure is recorded here and
    // the defaults are returned; a case that wants Ini{} may then compare equal, but the test has
    // already failed.
    Ini read() {
        std::string err;
        tst::PcPtr pc = tst::hlopen(tst::quiet(), err);
        Ini s;
        if (!pc) {
            ADD_FAILURE() << err;
            return s;
        }
        // The order here is not that of the members of Ini. The five colours share one type, so a
        // swap would compile; gr and mk are both 9 in the case with all five colours, and only the
        // cases that set one of them alone would show those two exchanged.
        rdini(*pc, s.gr, s.wa, s.wb, s.mk, s.bg, s.srate, s.jgrat, s.jsrc, s.intno, s.jtrc);
        return s;
    }
    // Replaces the whole file, so no line of an earlier case is left in it.
    Ini read(const std::string& text) {
        write("tarvo.ini", text);
        return read();
    }
};

TEST_F(IniFile, KeysChecksAndLineRules) {
    const std::string x80(80, 'x');
    std::string lines999, long999, lines1000;
    for (int i = 0; i < 999; ++i) {
        lines999 += "\n";
        long999 += std::string(200, ' ') + "\n";
    }
    lines1000 = lines999 + "\n";
    struct Case {
        const char* what;
        std::string text;
        // The complete settings expected, not just the one the key names.
        Ini want;
    };
    // Builds an expectation from the defaults plus the changes a case names. The parameter is auto
    // because each lambda has a type of its own.
    const auto with = [](auto change) {
        Ini s;
        change(s);
        return s;
    };
    // Where the value a bad setting falls back to equals the default, as with source 1 and trace
    // style 0, a case can first set another value; otherwise "reset" and "ignored" would look the
    // same. The column cut in numbers: 64 blanks and the 15 characters of "marker_color = " fill
    // columns 1 to 79, so the 1 of 17 is in column 80, the 7 is lost and the marker becomes 1.
    // With 75 blanks only "marke" fits, which is no key.
    const Case cases[] = {
        {"no lines", "", Ini{}},
        {"only comments", "# background_color = 1\n#marker_color=2\n", Ini{}},
        {"a comment only in column 1", " # marker_color = 7\n", with([](Ini& s) { s.mk = 7; })},
        {"background", "background_color = 1\n", with([](Ini& s) { s.bg = 1; })},
        {"all five colours", "background_color=0\nwaveform_a_color=1\nwaveform_b_color=2\ngraticule_color=9\nmarker_color=9\n",
         with([](Ini& s) { s.bg = 0, s.wa = 1, s.wb = 2, s.gr = 9, s.mk = 9; })},
        {"CR LF lines", "background_color = 1\r\nmarker_color = 2\r\n", with([](Ini& s) { s.bg = 1, s.mk = 2; })},
        {"tabs", "\tmarker_color\t=\t7\t\n", with([](Ini& s) { s.mk = 7; })},
        {"colour 63", "marker_color = 63\n", with([](Ini& s) { s.mk = 63; })},
        {"colour 64 ignored", "marker_color = 64\n", Ini{}},
        {"colour -1 ignored", "marker_color = -1\n", Ini{}},
        {"colour 120 ignored (120 & 63 = 56, the background)", "marker_color = 120\n", Ini{}},
        {"sample rate", "default_sample_rate = 40000\n", with([](Ini& s) { s.srate = 40000; })},
        {"sample rate beyond 32 bits", "default_sample_rate=2147483648\n", Ini{}},
        {"blanks inside the number", "default_sample_rate = 4 0 0 0 0\n", with([](Ini& s) { s.srate = 40000; })},
        {"text within the 10 characters", "default_sample_rate = 40000 x\n", Ini{}},
        {"text after the 10 characters", "default_sample_rate = 40000     x\n", with([](Ini& s) { s.srate = 40000; })},
        {"no value", "marker_color =\n", Ini{}},
        {"only blanks", "marker_color =           \n", Ini{}},
        // The 10 characters are counted from the value's first character.
        {"blanks before the value", "default_sample_rate =      44100\n", with([](Ini& s) { s.srate = 44100; })},
        {"tabs before the value", "default_sample_rate =\t\t\t\t\t\t44100\n", with([](Ini& s) { s.srate = 44100; })},
        {"ten characters after the blanks", "default_sample_rate =      0000044100\n",
         with([](Ini& s) { s.srate = 44100; })},
        {"the eleventh is cut", "default_sample_rate =   00000441009\n", with([](Ini& s) { s.srate = 44100; })},
        {"no =: blanks first, then the line's 10 characters", "   2          default_graticule\n",
         with([](Ini& s) { s.jgrat = 2; })},
        {"no =: the line's first 10 characters", "default_sample_rate 40000\n", Ini{}},
        {"the line's first =", "= 7         marker_color = 9\n", with([](Ini& s) { s.mk = 7; })},
        {"a sign", "default_sample_rate = +8000\n", with([](Ini& s) { s.srate = 8000; })},
        {"capitals are no key", "Marker_Color = 7\n", Ini{}},
        {"two keys, one value", "graticule_color marker_color = 9\n", with([](Ini& s) { s.gr = 9, s.mk = 9; })},
        {"graticule 0 becomes dot", "default_graticule = 0\n", with([](Ini& s) { s.jgrat = 1; })},
        {"graticule 2", "default_graticule = 2\n", with([](Ini& s) { s.jgrat = 2; })},
        {"graticule 4 becomes dot", "default_graticule = 4\n", with([](Ini& s) { s.jgrat = 1; })},
        {"graticule beyond 16 bits unchanged (65538 would wrap to 2)", "default_graticule = 65538\n", Ini{}},
        {"source 2", "default_signal_source = 2\n", with([](Ini& s) { s.jsrc = 2; })},
        {"source 3 becomes the demo", "default_signal_source = 2\ndefault_signal_source = 3\n", Ini{}},
        {"source 4 becomes the demo", "default_signal_source = 4\n", Ini{}},
        {"source 5", "default_signal_source = 5\n", with([](Ini& s) { s.jsrc = 5; })},
        {"source 6 becomes the demo", "default_signal_source = 6\n", Ini{}},
        {"source 0 becomes the demo", "default_signal_source = 0\n", Ini{}},
        {"interrupt 33 becomes 0", "user_supplied_driver_interrupt_number = 33\n", with([](Ini& s) { s.intno = 0; })},
        {"interrupt 34", "user_supplied_driver_interrupt_number = 34\n", with([](Ini& s) { s.intno = 34; })},
        {"interrupt 96", "user_supplied_driver_interrupt_number = 96\n", with([](Ini& s) { s.intno = 96; })},
        {"interrupt 255", "user_supplied_driver_interrupt_number = 255\n", with([](Ini& s) { s.intno = 255; })},
        {"interrupt 256 becomes 0", "user_supplied_driver_interrupt_number = 256\n", with([](Ini& s) { s.intno = 0; })},
        {"interrupt beyond 16 bits unchanged (65632 would wrap to 96)",
         "user_supplied_driver_interrupt_number = 65632\n", Ini{}},
        {"trace style 1", "trace_style = 1\n", with([](Ini& s) { s.jtrc = 1; })},
        {"trace style 0 after 1", "trace_style = 1\ntrace_style = 0\n", Ini{}},
        {"trace style 2 becomes classic", "trace_style = 1\ntrace_style = 2\n", Ini{}},
        {"trace style -1 becomes classic", "trace_style = 1\ntrace_style = -1\n", Ini{}},
        {"trace style not a number leaves it", "trace_style = 1\ntrace_style = on\n", with([](Ini& s) { s.jtrc = 1; })},
        {"trace style beyond 16 bits unchanged (65537 would wrap to 1)", "trace_style = 65537\n", Ini{}},
        {"trace style in a comment", "# trace_style = 1\n", Ini{}},
        {"a key beyond column 80", std::string(75, ' ') + "marker_color = 7\n", Ini{}},
        {"the rest of a long line is no new line", x80 + "marker_color = 7\n", Ini{}},
        {"a value cut at column 80", std::string(64, ' ') + "marker_color = 17\n", with([](Ini& s) { s.mk = 1; })},
        {"the last line without its line feed", "marker_color = 7", with([](Ini& s) { s.mk = 7; })},
        {"line 1000 is read", lines999 + "marker_color = 7\n", with([](Ini& s) { s.mk = 7; })},
        {"long lines count once", long999 + "marker_color = 7\n", with([](Ini& s) { s.mk = 7; })},
        {"line 1001 is not", lines1000 + "marker_color = 7\n", Ini{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.text), c.want);
    }
}

// Only the first 1 MB of the file is read: a line that starts inside it
// counts up to there, one that starts after it does not, and a 20 GB file
// without line ends (a hole after its first line) is not read through.
TEST_F(IniFile, ReadingStopsAfterItsFirstMegabyte) {
    // 1048576 bytes; the cases below are placed to the byte around it, so it has to agree with the
    // limit in the reader.
    constexpr size_t bound = size_t{1} << 20;
    // Sizes count the line feed: key is 20 bytes, rate 26.
    const std::string key = "default_graticule=2\n", rate = "default_sample_rate=12345\n";
    // A comment line, then `line` from byte `from` on.
    auto at = [&](size_t from, const std::string& line) { return std::string(from - 1, '#') + "\n" + line; };
    // The result when the graticule line is read whole.
    Ini two;
    two.jgrat = 2;
    Ini cut;
    // The rate line starts 24 bytes before the bound, which leaves room for "default_sample_rate="
    // and four digits: 12345 is read as 1234.
    cut.srate = 1234;
    struct Case {
        const char* name;
        std::string text;
        off_t grow;  // the file then made this long, its rest a hole; 0: as written
        Ini want;
    };
    const Case cases[] = {
        {"a line that ends at the bound", at(bound - key.size(), key), 0, two},
        {"a line cut by the bound", at(bound - rate.size() + 2, rate), 0, cut},
        {"a line that starts at the bound", at(bound, key), 0, Ini{}},
        {"20 GB without a line end", key + "#", off_t{20} << 30, two},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("tarvo.ini", c.text);
        // Truncating to a greater length extends the file with a hole that reads as zero bytes, so
        // 20 GB need not be written. The "#" that ends the text puts the hole in a comment line.
        if (c.grow > 0) {
            ASSERT_EQ(::truncate("tarvo.ini", c.grow), 0);
        }
        // The time covers opening the machine as well as rdini, but not the writing of the file.
        const auto t0 = std::chrono::steady_clock::now();
        const Ini got = read();
        const auto took = std::chrono::steady_clock::now() - t0;
        fs::remove("tarvo.ini");
        EXPECT_EQ(got, c.want);
        EXPECT_LT(took, std::chrono::milliseconds(500));
    }
}

TEST_F(IniFile, WhereTheFileIsLookedFor) {
    const fs::path home = dir.path() / "home";
    const fs::path xdg = dir.path() / "xdg";
    // Each place holds a different marker colour, 1 here, 2 under HOME and 3 under
    // XDG_CONFIG_HOME, so the value read tells which file was used; 62 would mean none.
    write(home / ".config/tarvo/tarvo.ini", "marker_color = 2\n");
    write(xdg / "tarvo/tarvo.ini", "marker_color = 3\n");
    ASSERT_EQ(::setenv("HOME", home.c_str(), 1), 0);
    struct Case {
        const char* what;
        const char* xdg;  // nullptr: unset
        const char* here;  // "file", "folder", "fifo" or nullptr: none
        int16_t mk;
    };
    // The relative "xdg" does lead to a real file from the scratch folder, so a reader that
    // accepted it would give 3 and not 2.
    const Case cases[] = {
        {"the current folder first", xdg.c_str(), "file", 1},
        {"then XDG_CONFIG_HOME", xdg.c_str(), nullptr, 3},
        {"a folder here cannot be opened", xdg.c_str(), "folder", 3},
        {"a FIFO here is not waited for", xdg.c_str(), "fifo", 3},
        {"XDG_CONFIG_HOME unset: ~/.config", nullptr, nullptr, 2},
        {"XDG_CONFIG_HOME empty: ~/.config", "", nullptr, 2},
        {"XDG_CONFIG_HOME relative: ~/.config", "xdg", nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left a file, a folder or a FIFO under this name; remove_all
        // takes any of them and does not mind if there is none. A leftover would make mkfifo fail.
        fs::remove_all("tarvo.ini");
        // The environment belongs to the whole process, so each case sets or unsets the variable
        // itself.
        if (c.xdg)
            ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        // A std::string must not be built from a null pointer; the empty string matches none of
        // the three kinds below.
        const std::string here = c.here ? c.here : "";
        if (here == "file") write("tarvo.ini", "marker_color = 1\n");
        if (here == "folder") fs::create_directory("tarvo.ini");
        // A plain blocking open of a FIFO for reading waits until a writer comes, and none does
        // here, so the test would hang instead of failing.
        if (here == "fifo") {
            ASSERT_EQ(::mkfifo("tarvo.ini", 0600), 0);
        }
        EXPECT_EQ(read().mk, c.mk);
    }
    // Neither place: the defaults, silently.
    ::setenv("HOME", dir.path().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all("tarvo.ini");
    // HOME is now the scratch folder itself, which holds home and xdg but no .config, so all ten
    // settings must keep their defaults.
    EXPECT_EQ(read(), Ini{});
}

}  // namespace
}  // namespace tarvo
