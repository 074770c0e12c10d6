// File names from the command line and from the console prompts, with the
// console held in memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console.h"

namespace byte2int {
namespace {

const std::string ask2 = "File name missing or blank - please enter file name\nUNIT 2? ";
const std::string ask3 = "File name missing or blank - please enter file name\nUNIT 3? ";

struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string typed;  // what arrives on the console input
    bool echoes;        // typed at a terminal
    Ask got2;
    std::string name2;
    Ask got3;  // not asked when unit 2 failed
    std::string name3;
    std::string shown;  // the console output, with any partial line ended at the end
};

// Takes the input name and then the output name, as the program does.
void run(const Case& c)
{
    SCOPED_TRACE(c.label);
    std::string typed = c.typed;
    std::FILE* in = typed.empty() ? std::fopen("/dev/null", "r") : fmemopen(typed.data(), typed.size(), "r");
    ASSERT_NE(in, nullptr);
    char* shown = nullptr;
    std::size_t shown_size = 0;
    std::FILE* out = open_memstream(&shown, &shown_size);
    ASSERT_NE(out, nullptr);

    std::vector<char*> args;
    for (const std::string& a : c.args)
        args.push_back(const_cast<char*>(a.c_str()));
    Console con{in, out, c.echoes};
    std::size_t next = 0;
    std::string name2, name3;
    // A reply comes back with a name and with a malformed one alike.
    const auto replied = [](Ask a) { return a == Ask::name || a == Ask::malformed; };
    const Ask got2 = take_name(con, input_unit, args, next, name2);
    EXPECT_EQ(got2, c.got2);
    if (replied(got2)) {
        EXPECT_EQ(name2, c.name2);
    }
    if (got2 == Ask::name) {
        const Ask got3 = take_name(con, output_unit, args, next, name3);
        EXPECT_EQ(got3, c.got3);
        if (replied(got3)) {
            EXPECT_EQ(name3, c.name3);
        }
    }
    end_line(con);
    std::fclose(out);
    EXPECT_EQ(std::string(shown, shown_size), c.shown);
    std::free(shown);
    std::fclose(in);
}

TEST(TakeName, ArgumentsFirstThenPrompts)
{
    const Ask ok = Ask::name;
    const Ask eof = Ask::end_of_input;
    const Ask bad = Ask::malformed;
    const std::string long_name(200, 'x');
    const Case cases[] = {
        {"both given", {"in.raw", "out.dat"}, "", false, ok, "in.raw", ok, "out.dat", ""},
        {"one given: only unit 3 asked", {"in.raw"}, "out.dat\n", false, ok, "in.raw", ok, "out.dat", ask3 + "\n"},
        {"none given, piped replies", {}, "a\nb\n", false, ok, "a", ok, "b", ask2 + "\n" + ask3 + "\n"},
        // A terminal echoes the reply's line end, so no line is ended for it.
        {"none given, typed replies", {}, "a\nb\n", true, ok, "a", ok, "b", ask2 + ask3},
        {"empty and blank replies repeat the prompt", {}, "\n \t\na\n\nb\n", false, ok, "a", ok, "b",
         ask2 + "\n" + ask2 + "\n" + ask2 + "\n" + ask3 + "\n" + ask3 + "\n"},
        {"a blank argument is a missing name", {"  ", "out.dat"}, "a\n", false, ok, "a", ok, "out.dat", ask2 + "\n"},
        {"trailing blanks and carriage return dropped", {}, " a b \t\r\nb\r\n", false, ok, " a b", ok, "b",
         ask2 + "\n" + ask3 + "\n"},
        {"last reply without a line end", {"in.raw"}, "out.dat", false, ok, "in.raw", ok, "out.dat", ask3 + "\n"},
        {"a long reply is kept whole", {"in.raw"}, long_name + "\n", false, ok, "in.raw", ok, long_name, ask3 + "\n"},
        {"end of input at unit 2", {}, "", false, eof, "", eof, "", ask2 + "\n"},
        {"end of input after empty replies", {}, "\n\n", false, eof, "", eof, "", ask2 + "\n" + ask2 + "\n" + ask2 + "\n"},
        {"end of input at unit 3", {"in.raw"}, "", false, ok, "in.raw", eof, "", ask3 + "\n"},
        // A NUL byte does not end the name early: the whole reply is malformed.
        {"NUL byte in a reply at unit 2", {}, std::string("a\0b\n", 4), false, bad, std::string("a\0b", 3), eof, "",
         ask2 + "\n"},
        {"NUL byte in a reply at unit 3", {"in.raw"}, std::string("out\0\n", 5), false, ok, "in.raw", bad,
         std::string("out\0", 4), ask3 + "\n"},
    };
    for (const Case& c : cases)
        run(c);
}

TEST(Quoted, KeepsAMessageOnOneShortLine)
{
    struct Case {
        std::string name;
        std::string shown;
    } const cases[] = {
        {"rec 1.raw", "\"rec 1.raw\""},
        {"a\nb\r\x1b\x7f\t", "\"a\\x0Ab\\x0D\\x1B\\x7F\\x09\""},
        {std::string("a\0b", 3), "\"a\\x00b\""},
        {std::string(80, 'x'), "\"" + std::string(80, 'x') + "\""},
        {std::string(81, 'x'), "\"" + std::string(80, 'x') + "...\""},
        // Cut at 80 characters of the name, whatever their escapes' length.
        {std::string(100, '\x01'), "\"" + [] {
             std::string e;
             for (int i = 0; i < 80; ++i) e += "\\x01";
             return e;
         }() + "...\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(byte2int::quoted(c.name), c.shown);
    }
}

// A reply line keeps its first max_reply characters; the rest of the line
// is read and dropped, so the next reply starts on the next line. A line
// with a NUL byte among them is not read further.
TEST(TakeName, LongRepliesKeepTheirStart)
{
    const std::string kept(max_reply, 'x');
    const std::string nuls(max_reply, '\0');
    const Ask ok = Ask::name;
    const Ask bad = Ask::malformed;
    const Case cases[] = {
        {"a reply of exactly the limit", {}, kept + "\nb\n", false, ok, kept, ok, "b", ask2 + "\n" + ask3 + "\n"},
        {"a longer reply is cut", {}, kept + "yyyy\nb\n", false, ok, kept, ok, "b", ask2 + "\n" + ask3 + "\n"},
        {"NUL bytes past the limit are not read", {}, nuls + std::string(10000, '\0'), false, bad, nuls, Ask::end_of_input,
         "", ask2 + "\n"},
    };
    for (const Case& c : cases)
        run(c);
}

}  // namespace
}  // namespace byte2int
