// Free-form console replies: numbers separated by blanks, tabs, commas or
// line ends. Each request starts on a fresh input line and may span several;
// numbers left over on the last line read are ignored. At most
// max_line characters of a line are kept, the rest of it read and dropped;
// a NUL byte, which no keyboard types, stops the run as soon as it is read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace firdesign {

constexpr size_t max_line = 4096;
// Characters of the input that a message shows.
constexpr size_t echo_length = 80;

// Input text as a message shows it: its first echo_length characters,
// "..." when there are more, control bytes as \xNN.
std::string echo(std::string_view text);

struct Reader {
    std::FILE* in = nullptr;
    std::string line;         // the input line being read, without its end
    size_t pos = 0;           // next character of line to look at
    bool line_open = false;   // false: the next number comes from a new line
    const char* what = "";    // the request being read, for a stop in the line
};

enum class Parsed { ok, malformed, out_of_range };

// Optional sign and decimal digits, within signed 32 bits.
Parsed parse_integer(std::string_view token, int32_t& v);

// Integer, fixed or exponent form ("3", "-.25", "2.", "1.5E-3", "1d2"),
// rounded once to the nearest 32-bit float; beyond the float range is
// out_of_range, values below it round to 0.
Parsed parse_real(std::string_view token, float& v);
// The same, rounded once to the nearest double (for --double).
Parsed parse_real(std::string_view token, double& v);

// Discards the rest of the current input line.
void begin_request(Reader& rd);

// Next number token of the request named by what; false at the end of input.
bool next_token(Reader& rd, std::string& token, const char* what = "");

// Reads one integer for the request named by what. Returns false at the end
// of input (v untouched); a malformed or too large number is a run-time stop.
bool read_integer(Reader& rd, const char* what, int32_t& v);

// Reads one real; the end of input, like a malformed number, is a run-time stop.
template <typename Real>
Real read_real(Reader& rd, const char* what);

}  // namespace firdesign
