// The console pause of an internal error: the message goes to the text
// console as one line, then one line is read back. An empty line (or the
// end of input) continues; any other line is run by the shell first.
#pragma once

#include <string_view>

namespace tarvo {

struct Pc;

void conpau(Pc& pc, std::string_view message);

}  // namespace tarvo
