// Numbers typed at the console or read from a real data file: the first
// field of a reply or line, and its value as a decimal integer or real.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvo {

// Blanks between fields: space, tab and the carriage return of a CR LF
// line; a comma also ends a field.
constexpr bool isblnk(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// True when text holds nothing but blanks.
bool blank(std::string_view text);

// The first field of text: leading blanks skipped, up to the next blank
// or comma (empty when text starts with a comma or is blank).
std::string_view fstfld(std::string_view text);

// A decimal integer with an optional sign that fits 32 bits; false for
// anything else (a fraction, an exponent, trailing characters, overflow).
bool rdint(std::string_view field, int32_t& value);

// A decimal real in integer, fixed or exponent form with an optional
// sign: 5, -2, +.5, 3., 1.5e-3, 2E+4. "nan", "inf" and hexadecimal forms
// are not numbers, nor is a value beyond the range of a double. A value
// too small for a double becomes 0 or the nearest subnormal.
bool rdreal(std::string_view field, double& value);
// The same, rounded once to single precision; false beyond its range.
bool rdflt(std::string_view field, float& value);

}  // namespace tarvo
