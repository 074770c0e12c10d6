// The console side of the converter: file names from the command line or
// from a prompt, and the one-line run-time stop.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace byte2int {

// Unit numbers under which the files are asked for.
inline constexpr int input_unit = 2;
inline constexpr int output_unit = 3;

struct Console {
    std::FILE* in = nullptr;   // where replies are read
    std::FILE* out = nullptr;  // where prompts are written
    bool echoes = false;       // replies are typed at a terminal, whose echo ends the prompt's line
    bool mid_line = false;     // the last text written left the cursor inside a line
    // The seam of a harness that runs the converter inside its own process
    // (the fuzz target): called by stop with the status after the message,
    // where the program would end; the harness's hook throws to take control
    // back. When it returns, or is not set (the program), the program ends.
    void (*stop_hook)(int status) = nullptr;
};

// Ends a partly written console line, if any.
void end_line(Console& con);

// True for a name that is empty or holds only blanks and tabs.
bool blank(std::string_view name);

// malformed: the reply holds a NUL byte, which no file name can hold; the
// reply is still handed back, for the message.
enum class Ask { name, end_of_input, read_error, malformed };

// Characters of a reply line that are kept (as the analyzer's console
// keeps); a longer name could not be opened anyway (PATH_MAX).
inline constexpr std::size_t max_reply = 4096;
// Characters of a name that a message shows.
inline constexpr std::size_t echo_length = 80;

// Asks for the file name of a unit until a reply that is not blank
// arrives. Of a reply line the first max_reply characters are kept, the
// rest read and dropped; trailing blanks and a carriage return are not part
// of the name. A last line without a line end still counts as a reply.
Ask ask_name(Console& con, int unit, std::string& name);

// The name of the next file: the next command-line argument (args[next],
// then next is advanced), or a prompted reply when no argument is left or
// the argument is blank.
Ask take_name(Console& con, int unit, std::span<char* const> args, std::size_t& next, std::string& name);

// A file name for a message, in double quotes: its first echo_length
// characters, "..." when there are more, control bytes as \xNN, so that
// the message stays one short line.
std::string quoted(std::string_view name);

// Run-time stop: ends any partly written console line, writes
// "byte2int: " and the reason as one line on the error console and ends
// the program with status 1 (after con.stop_hook, when one is set).
[[noreturn]] void stop(Console& con, const std::string& reason);

}  // namespace byte2int
