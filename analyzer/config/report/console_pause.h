// The console pause of an internal error: the message goes to the text
// console as one line, then one line is read back. An empty line (or the
// end of input) continues; any other line is run by the shell first.
// Headless with standard input a file or a pipe, nothing is read: the
// pause writes its message and goes on (conask). In a window the line
// "(Enter to continue, or a command)" prompts for the reply, a command's
// output shows on the text screen, and the prompt comes again until an
// empty line.
#pragma once

#include <string_view>

namespace tarvo {

struct Pc;

// A note (the file and the system's reason, say) goes on a line of its
// own after the message.
void conpau(Pc& pc, std::string_view message, std::string_view note = {});

}  // namespace tarvo
