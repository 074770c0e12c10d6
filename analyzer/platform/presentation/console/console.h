// The text console: the 80 x 25 text screen and the window's keyboard, or
// standard output and standard input when headless.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvo {

struct Pc;

void conout(Pc& pc, std::string_view text);
// One line about a failure while the graphics screen is up (the file and
// the system's reason beside a fixed message): standard output when
// headless, where the console is; in a window standard error, since the
// teletype would draw over the graphics.
void connote(Pc& pc, std::string_view line);
// Whether a console pause waits for a reply: in a window, and headless
// when standard input is a terminal (or the harness's stream, cfg.conin,
// stands for one). Headless with a file or a pipe as standard input a
// pause reads nothing: the lines there are a dialogue's answers, and
// none of them may reach the shell.
bool conask(const Pc& pc);
// Whether the console is the window's text screen (else standard input
// and output).
bool conwin(const Pc& pc);
// Reads one line without its end; false at the end of input. A reply
// that holds a NUL byte is malformed: the console says so and the reply
// counts as an empty line, never as the text before the NUL. At most
// conmax characters of a line are kept; the rest of it is read and dropped.
bool conline(Pc& pc, std::string& line);
constexpr size_t conmax = 4096;
// Hands a command line to the shell (/bin/sh -c) and waits for it to end,
// whatever its outcome; "?cannot run /bin/sh" on the console when it
// cannot be started. In a window the command's output and errors are
// written to the window's text screen as they come, not to the terminal
// that started the program.
void conshl(Pc& pc, const std::string& line);
// A message that ends the program, written once, on standard error; the
// program then ends with status 1.
[[noreturn]] void confatal(Pc& pc, std::string_view text);

// Like confatal, for a start-up error before the graphics screen: the
// lines (each ending in a line feed) on the console; in a window also on
// standard error, and the window keeps them until a key is pressed or it
// is closed. Then the program ends with status 1.
[[noreturn]] void constop(Pc& pc, std::string_view lines);

}  // namespace tarvo
