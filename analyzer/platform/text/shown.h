// A value from outside (a variable, a path, an option's argument) as a
// message shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvo {

constexpr size_t shwlen = 80;  // characters of a value that a message shows

// The first max characters of text ("..." after them when there are
// more, never cutting a UTF-8 character), each control byte as \xNN but
// a tab where tabs is set (the input script's words are parted by them).
// A path the program found itself rather than one given to it may be
// shown longer.
std::string shown(std::string_view text, size_t max = shwlen, bool tabs = false);

}  // namespace tarvo
