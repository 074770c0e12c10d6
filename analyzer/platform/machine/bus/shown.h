// A value from outside (a variable, a path, an option's argument) as a
// message shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvo {

constexpr size_t shwlen = 80;  // characters of a value that a message shows

// The first 80 characters of text ("..." after them when there are
// more, never cutting a UTF-8 character), each control byte as \xNN.
std::string shown(std::string_view text);

}  // namespace tarvo
