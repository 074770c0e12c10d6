// The built program end to end: console input piped in, files compared in
// a fresh temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "expected.h"
#include "tarvover.h"

namespace {

namespace fs = std::filesystem;
using testdata::Bytes;
using testdata::expected;

// The prompt has no line end of its own. The expected texts add one after each prompt, since a
// reply from a file or a pipe is not echoed and the program ends the line itself.
const std::string ask2 = "File name missing or blank - please enter file name\nUNIT 2? ";
const std::string ask3 = "File name missing or blank - please enter file name\nUNIT 3? ";

// How the console of a run is set up, apart from its typed input.
struct Stdio {
    // They are closed after the redirection, so console.out and console.err exist even then and
    // read back as empty.
    std::vector<int> closed;  // standard descriptors closed when the program starts
    bool piped = false;       // the typed input arrives through a pipe rather than a file
};

struct Result {
    // 127 comes from the child itself, when its console could not be set up or the program could
    // not be started.
    int status = -1;  // exit status, -1 when the program did not exit normally
    std::string out;  // console output
    std::string err;  // error console
};

// Gives each test a folder of its own and runs the program inside it, so that tests can use short
// relative names and the error messages hold no temporary path.
class Program : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so it needs a modifiable string,
        // and dir is taken from it only afterwards.
        std::string tmpl = (fs::temp_directory_path() / "byte2int-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        // The owner's rights are put back first, as a folder without them could not be emptied.
        // The error code keeps a failed clean-up from throwing.
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    void put(const std::string& name, const Bytes& b)
    {
        std::ofstream f(dir / name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        ASSERT_TRUE(f.good());
    }
    // A missing file gives the same empty result as an empty one; where that matters, the tests
    // call exists as well.
    Bytes get(const std::string& name)
    {
        std::ifstream f(dir / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }
    bool exists(const std::string& name) { return fs::exists(dir / name); }

    // Runs the program in dir with the given arguments and console input.
    Result run(const std::vector<std::string>& args, const std::string& typed, const Stdio& con = Stdio())
    {
        // The input goes through a file, so even the 5 MB reply needs nobody to feed it while the
        // program runs, and it may hold NUL bytes.
        put("console.in", Bytes(typed.begin(), typed.end()));
        const pid_t pid = ::fork();
        // The child leaves only through execv or _exit. A plain exit would flush output buffers
        // copied from the test process and run its exit handlers a second time.
        if (pid == 0) {
            if (::chdir(dir.c_str()) != 0)
                ::_exit(127);
            int in = ::open("console.in", O_RDONLY);
            if (con.piped) {
                // A writer process feeds the console file through the pipe.
                int p[2];
                if (in < 0 || ::pipe(p) != 0)
                    ::_exit(127);
                // A pipe holds a limited amount, so writing all of it before the program starts
                // could block for good; a second process writes while the program reads. The write
                // end must also be closed on this side, or the program would never see the end of
                // its input.
                const pid_t writer = ::fork();
                if (writer == 0) {
                    ::close(p[0]);
                    char buf[4096];
                    for (long n; (n = ::read(in, buf, sizeof buf)) > 0;)
                        if (::write(p[1], buf, static_cast<std::size_t>(n)) != n)
                            ::_exit(1);
                    ::_exit(0);
                }
                ::close(p[1]);
                ::close(in);
                in = writer < 0 ? -1 : p[0];
            }
            const int out = ::open("console.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open("console.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // A failed fork of the writer arrives here as in being -1. All three files are open
            // before the first dup2, so a failure up to then leaves the inherited console in
            // place.
            if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
                ::_exit(127);
            // The spare descriptors are closed so that the program starts with the standard three
            // and nothing extra from this set-up. One that is already 0, 1 or 2 is kept, as it is
            // the console itself.
            for (const int fd : {in, out, err})
                if (fd > 2)
                    ::close(fd);
            // This has to follow the dup2 calls, which would open the descriptors again.
            for (const int fd : con.closed)
                ::close(fd);
            // The path is used after the chdir, so a relative one would be looked up inside dir.
            // execv makes no search through PATH.
            std::vector<char*> argv{const_cast<char*>(BYTE2INT_PROGRAM)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(BYTE2INT_PROGRAM, argv.data());
            ::_exit(127);
        }
        Result r;
        int ws = 0;
        // Without a child that was waited for, the status stays -1, which matches no expected
        // status.
        if (pid < 0 || ::waitpid(pid, &ws, 0) != pid)
            return r;
        if (WIFEXITED(ws))
            r.status = WEXITSTATUS(ws);
        // The program has ended by now, so both files hold everything it wrote.
        const Bytes out = get("console.out");
        const Bytes err = get("console.err");
        r.out.assign(out.begin(), out.end());
        r.err.assign(err.begin(), err.end());
        // Removed so that the folder holds just the test's own files between runs.
        for (const char* f : {"console.in", "console.out", "console.err"})
            fs::remove(dir / f);
        return r;
    }
};

// A fixed pattern, starting 0, 37, 74, 112, 149, 186. The i / 3 term stretches its period from 256
// to 768 bytes, which does not divide 16384: byte 0 is 0 but byte 16384 is 85, so a buffer
// converted twice or left out shows up in the comparison.
Bytes recording(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>((i * 37 + i / 3) & 0xFF);
    return b;
}

TEST_F(Program, ConvertsTheExtremesAndTheZeroLine)
{
    put("in.raw", {0x80, 0x00, 0x00, 0x00, 0xFF, 0x12});
    const Result r = run({"in.raw", "out.dat"}, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    // The first bytes give 0, then -128 x 32 = -4096 or 0xF000, then 127 x 32 = 4064 or 0x0FE0,
    // each stored low byte first. The 0x12 leaves no trace.
    EXPECT_EQ(get("out.dat"), (Bytes{0x00, 0x00, 0x00, 0xF0, 0xE0, 0x0F}));
}

TEST_F(Program, OutputHoldsOneSamplePerWholePair)
{
    // Lengths around the 16384-byte buffers, and the odd final byte.
    for (const std::size_t len : {0, 1, 1000, 1001, 16384, 16385, 50001}) {
        SCOPED_TRACE("input of " + std::to_string(len) + " bytes");
        const Bytes in = recording(len);
        put("in.raw", in);
        const Result r = run({"in.raw", "out.dat"}, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // For lengths 0 and 1 the right output is an empty file, which get cannot tell from a
        // missing one.
        ASSERT_TRUE(exists("out.dat"));
        const Bytes out = get("out.dat");
        // The integer division drops the odd byte: 1001 / 2 * 2 is 1000.
        EXPECT_EQ(out.size(), len / 2 * 2);
        EXPECT_EQ(out, expected(in));
    }
}

TEST_F(Program, ReplacesAnExistingOutputFile)
{
    put("in.raw", {0x81, 0x00});
    // Longer than the two bytes of the new output, so any old content left behind would show.
    put("out.dat", Bytes(100, 0x55));
    EXPECT_EQ(run({"in.raw", "out.dat"}, "").status, 0);
    EXPECT_EQ(get("out.dat"), (Bytes{0x20, 0x00}));
}

TEST_F(Program, AsksForEachMissingName)
{
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::string typed;
        std::string shown;
    };
    // In the last case one empty line precedes in.raw and two precede out.dat, so unit 2 is asked
    // for twice and unit 3 three times.
    const Case cases[] = {
        {"no arguments", {}, "in.raw\nout.dat\n", ask2 + "\n" + ask3 + "\n"},
        {"input given: only unit 3 asked", {"in.raw"}, "out.dat\n", ask3 + "\n"},
        {"empty replies repeat the prompt", {}, "\nin.raw\n\n\nout.dat\n",
         ask2 + "\n" + ask2 + "\n" + ask3 + "\n" + ask3 + "\n" + ask3 + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        put("in.raw", {0x00, 0x01, 0xC0, 0x02});
        // Removed so that the output of the case before cannot pass for this one's.
        fs::remove(dir / "out.dat");
        const Result r = run(c.args, c.typed);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.shown);
        EXPECT_EQ(r.err, "");
        // 0x00 gives -4096, or 0xF000, and 0xC0 gives 64 x 32 = 2048, or 0x0800. The second bytes
        // 0x01 and 0x02 play no part.
        EXPECT_EQ(get("out.dat"), (Bytes{0x00, 0xF0, 0x00, 0x08}));
        EXPECT_EQ(get("in.raw"), (Bytes{0x00, 0x01, 0xC0, 0x02}));
    }
}

TEST_F(Program, FailuresStopWithOneLineNamingOperationAndFile)
{
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::string typed;
        std::string message;  // the whole error line
        std::string shown;    // console output before the stop
        // False in every case below, as each stop comes before out.dat would be created.
        bool output_made;     // out.dat exists afterwards
    };
    // Replies with a NUL byte need an explicit length, since a string built from the bare literal
    // would end at that byte. The first one counts 6 for in.raw, the NUL, the x, a line end, 7 for
    // out.dat and a line end: 17.
    const Case cases[] = {
        {"missing input", {"none.raw", "out.dat"}, "",
         "cannot open input file \"none.raw\": No such file or directory", "", false},
        // The output is not asked for once the input failed.
        {"missing input given at the prompt", {}, "none.raw\nout.dat\n",
         "cannot open input file \"none.raw\": No such file or directory", ask2 + "\n", false},
        {"input is a folder", {"sub", "out.dat"}, "", "cannot read input file \"sub\": Is a directory", "", false},
        // A folder is refused before the output is asked for.
        {"input folder given at the prompt", {}, "sub\nout.dat\n", "cannot read input file \"sub\": Is a directory",
         ask2 + "\n", false},
        {"output in a missing folder", {"in.raw", "nowhere/out.dat"}, "",
         "cannot create output file \"nowhere/out.dat\": No such file or directory", "", false},
        {"output is a folder", {"in.raw", "sub"}, "", "cannot create output file \"sub\": Is a directory", "", false},
        {"end of input at unit 2", {}, "", "cannot read the input file name (UNIT 2): end of input", ask2 + "\n",
         false},
        {"end of input after empty replies", {}, "\n\n",
         "cannot read the input file name (UNIT 2): end of input", ask2 + "\n" + ask2 + "\n" + ask2 + "\n", false},
        {"end of input at unit 3", {"in.raw"}, "", "cannot read the output file name (UNIT 3): end of input",
         ask3 + "\n", false},
        // Creating the output would empty the input it is to be read from.
        {"output is the input", {"in.raw", "./in.raw"}, "",
         "output file \"./in.raw\" is the input file; nothing converted", "", false},
        {"output is a link to the input", {"in.raw", "link.raw"}, "",
         "output file \"link.raw\" is the input file; nothing converted", "", false},
        // A name is never cut short at a NUL byte.
        {"NUL byte in the input name", {}, std::string("in.raw\0x\nout.dat\n", 17),
         "cannot use the input file name \"in.raw\\x00x\" (UNIT 2): it holds a NUL byte", ask2 + "\n", false},
        {"NUL byte in the output name", {"in.raw"}, std::string("out.dat\0\n", 9),
         "cannot use the output file name \"out.dat\\x00\" (UNIT 3): it holds a NUL byte", ask3 + "\n", false},
        // Endless NUL bytes (</dev/zero): refused once the reply's first
        // 4096 are in; a name of megabytes is kept to its first 4096 characters,
        // which cannot be opened, and echoed to its first 80.
        {"a reply of NUL bytes", {}, std::string(1 << 20, '\0'),
         "cannot use the input file name \"" + [] {
             std::string e;
             // Each NUL is shown as four characters, but the cut counts characters of the name, so
             // 80 escapes appear before the dots.
             for (int i = 0; i < 80; ++i) e += "\\x00";
             return e;
         }() + "...\" (UNIT 2): it holds a NUL byte",
         ask2 + "\n", false},
        {"a 5 MB name", {}, std::string(5 << 20, 'n') + "\nout.dat\n",
         "cannot open input file \"" + std::string(80, 'n') + "...\": File name too long", ask2 + "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        put("in.raw", recording(1001));
        fs::create_directories(dir / "sub");
        fs::remove(dir / "link.raw");
        // The link has another name but the same inode, so comparing names would not find it. An
        // old link is removed first because create_hard_link fails when the name is taken.
        fs::create_hard_link(dir / "in.raw", dir / "link.raw");
        fs::remove(dir / "out.dat");
        const Result r = run(c.args, c.typed);
        EXPECT_EQ(r.status, 1);
        // The whole error console is compared, so a second line or a repeated message fails the
        // test too.
        EXPECT_EQ(r.err, "byte2int: " + c.message + "\n");
        EXPECT_EQ(r.out, c.shown);
        EXPECT_EQ(exists("out.dat"), c.output_made);
        // Matters most for the two cases that name the input as output, where creating the file
        // would have emptied it.
        EXPECT_EQ(get("in.raw"), recording(1001));
    }
}

TEST_F(Program, InputThatCannotBeReadLeavesTheOutputUntouched)
{
    struct Case {
        const char* label;
        std::string input;
        std::string reason;
    };
    std::vector<Case> cases = {{"a folder", "sub", "Is a directory"}};
    // A regular file whose first read fails, even for the superuser: the
    // program's own memory at address 0.
    if (fs::exists("/proc/self/mem"))
        cases.push_back({"a file whose read fails", "/proc/self/mem", "Input/output error"});
    const Bytes precious{'p', 'r', 'e', 'c', 'i', 'o', 'u', 's', '\n'};
    // The two inputs stop at different points: the folder is refused by input_fault, while the
    // other file passes that check and fails in the first read_full. Both come before
    // create_output, so keep.dat keeps its content.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::create_directories(dir / "sub");
        put("keep.dat", precious);
        const Result r = run({c.input, "keep.dat"}, "");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "byte2int: cannot read input file \"" + c.input + "\": " + c.reason + "\n");
        EXPECT_EQ(get("keep.dat"), precious);
    }
}

TEST_F(Program, StreamsAreInputs)
{
    // A named pipe, and the console input itself as /dev/stdin, fed through
    // a pipe with more than one buffer's worth.
    const Bytes in = recording(40001);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Opening a named pipe waits until the other end is opened too, so the writer has to be a
    // process of its own that runs beside the program.
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int fd = ::open((dir / "fifo").c_str(), O_WRONLY);
        const bool ok = fd >= 0 && ::write(fd, in.data(), in.size()) == static_cast<long>(in.size());
        ::_exit(ok ? 0 : 1);
    }
    ASSERT_GT(writer, 0);
    Result r = run({"fifo", "out.dat"}, "");
    int ws = 0;
    // Collects the writer, so that no ended child is left over.
    ASSERT_EQ(::waitpid(writer, &ws, 0), writer);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(get("out.dat"), expected(in));

    fs::remove(dir / "out.dat");
    // Both names are arguments, so nothing is read as a reply and every byte of the pipe is left
    // for the conversion.
    r = run({"/dev/stdin", "out.dat"}, std::string(in.begin(), in.end()), Stdio{.closed = {}, .piped = true});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(get("out.dat"), expected(in));
}

TEST_F(Program, ClosedStandardDescriptorsHoldNoFile)
{
    // The recording reads as a reply, so a console read from it would be seen.
    const std::string text = "made.dat\n";
    // Nine bytes, so the converted form has four samples and the final line end is dropped as an
    // unpaired byte.
    const Bytes rec(text.begin(), text.end());
    struct Case {
        const char* label;
        std::vector<int> closed;
        std::vector<std::string> args;
        std::string typed;
        int status;
        std::string err;
        bool converted;  // out.dat holds the converted recording
    };
    // open returns the lowest free descriptor, so with 0 closed the recording itself would become
    // the console input and its text the reply made.dat. With /dev/null there instead, the prompt
    // meets the end of input at once. With 2 closed the message goes to /dev/null, and just the
    // status tells of the failure.
    const Case cases[] = {
        {"console input closed: unit 3 is not read from the recording", {0}, {"in.raw"}, "", 1,
         "byte2int: cannot read the output file name (UNIT 3): end of input\n", false},
        {"console input and output closed", {0, 1}, {"in.raw"}, "", 1,
         "byte2int: cannot read the output file name (UNIT 3): end of input\n", false},
        {"console input closed, both names given", {0}, {"in.raw", "out.dat"}, "", 0, "", true},
        {"console output closed", {1}, {}, "in.raw\nout.dat\n", 0, "", true},
        {"all three closed", {0, 1, 2}, {"in.raw", "out.dat"}, "", 0, "", true},
        {"error console closed, failure", {2}, {"none.raw", "out.dat"}, "", 1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        put("in.raw", rec);
        fs::remove(dir / "out.dat");
        fs::remove(dir / "made.dat");
        const Result r = run(c.args, c.typed, Stdio{.closed = c.closed, .piped = false});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        // This file would appear if the recording had been taken as the reply for unit 3.
        EXPECT_FALSE(exists("made.dat"));
        EXPECT_EQ(exists("out.dat"), c.converted);
        if (c.converted) {
            EXPECT_EQ(get("out.dat"), expected(rec));
        }
        EXPECT_EQ(get("in.raw"), rec);
    }
}

TEST_F(Program, FailedWriteIsAStop)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no device that is always full";
    put("in.raw", recording(1000));
    // The device opens like any file and refuses the data only when written to, so the stop comes
    // from convert's write fault and not from create_output.
    const Result r = run({"in.raw", "/dev/full"}, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "byte2int: cannot write output file \"/dev/full\": No space left on device\n");
}

TEST_F(Program, UnreadableInputIsAStop)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    put("in.raw", recording(10));
    // The clean-up still works, since removing a file needs rights on its folder and not on the
    // file.
    fs::permissions(dir / "in.raw", fs::perms::none);
    const Result r = run({"in.raw", "out.dat"}, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "byte2int: cannot open input file \"in.raw\": Permission denied\n");
    EXPECT_FALSE(exists("out.dat"));
}

TEST_F(Program, HelpAndVersion)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_start;
        std::string err;
    };
    // Has to match usage_line in program.cpp word for word, because the error text is compared
    // whole.
    const std::string usage = "usage: byte2int [input-file [output-file]]; byte2int --help tells more\n";
    const Case cases[] = {
        {{"--help"}, 0, "usage: byte2int [input-file [output-file]]\n", ""},
        {{"--version"}, 0, "byte2int " TARVO_VERSION "\n", ""},
        {{"--help", "in.raw"}, 2, "", "byte2int: --help takes no other arguments\n" + usage},
        {{"in.raw", "--version"}, 2, "", "byte2int: --version takes no other arguments\n" + usage},
        {{"--in.raw"}, 2, "", "byte2int: unknown option \"--in.raw\"\n" + usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        put("in.raw", recording(10));
        const Result r = run(c.args, "");
        EXPECT_EQ(r.status, c.status);
        // Compares just the beginning, so the rest of the help text can change freely. Where
        // out_start is empty this holds for any output.
        EXPECT_TRUE(r.out.starts_with(c.out_start)) << r.out;
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(exists("out.dat"));
    }
    // A file whose name starts with "--" is given with its folder.
    put("--rec", {0x81, 0x00});
    // The leading ./ keeps the argument from starting with "--", so it is taken as a file name.
    EXPECT_EQ(run({"./--rec", "out.dat"}, "").status, 0);
    EXPECT_EQ(get("out.dat"), (Bytes{0x20, 0x00}));
}

TEST_F(Program, MoreThanTwoArgumentsAreRefused)
{
    put("in.raw", recording(10));
    const Result r = run({"in.raw", "out.dat", "extra"}, "");
    EXPECT_EQ(r.status, 2);
    // This refusal has its usage on the same line, unlike the option errors, which print it on a
    // second one.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_NE(r.err.find("too many arguments"), std::string::npos);
    // The count is checked before any file is opened, so the valid second name creates nothing.
    EXPECT_FALSE(exists("out.dat"));
}

}  // namespace
