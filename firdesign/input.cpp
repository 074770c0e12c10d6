#include "input.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "stop.h"

namespace firdesign {

namespace {

bool is_separator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the next input line into rd.line; false at end of input with nothing read.
bool read_line(Reader& rd)
{
    rd.line.clear();
    int c;
    while ((c = std::getc(rd.in)) != EOF && c != '\n') rd.line.push_back(static_cast<char>(c));
    if (c == EOF && std::ferror(rd.in)) {
        run_time_stop(std::string("cannot read the console: ") + std::strerror(errno));
    }
    rd.pos = 0;
    return c != EOF || !rd.line.empty();
}

[[noreturn]] void number_stop(Parsed p, const std::string& token, const char* what)
{
    const char* kind = p == Parsed::out_of_range ? "number out of range" : "malformed number";
    run_time_stop(std::string(kind) + " \"" + token + "\" in the reply to \"" + what + "\"");
}

}  // namespace

Parsed parse_integer(std::string_view token, int32_t& v)
{
    size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (i == token.size()) return Parsed::malformed;
    for (size_t k = i; k < token.size(); ++k) {
        if (!is_digit(token[k])) return Parsed::malformed;
    }
    std::string s(token);
    errno = 0;
    long long x = std::strtoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE || x < INT32_MIN || x > INT32_MAX) return Parsed::out_of_range;
    v = static_cast<int32_t>(x);
    return Parsed::ok;
}

Parsed parse_real(std::string_view token, float& v)
{
    // [sign] digits [. [digits]] | [sign] . digits, then [(E|e|D|d) [sign] digits]
    std::string s(token);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t mantissa_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
    }
    if (mantissa_digits == 0) return Parsed::malformed;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        s[i] = 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponent_digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return Parsed::malformed;
    }
    if (i != s.size()) return Parsed::malformed;
    errno = 0;
    float x = std::strtof(s.c_str(), nullptr);
    if (std::isinf(x)) return Parsed::out_of_range;
    v = x;
    return Parsed::ok;
}

void begin_request(Reader& rd)
{
    rd.line_open = false;
}

bool next_token(Reader& rd, std::string& token)
{
    for (;;) {
        if (!rd.line_open) {
            if (!read_line(rd)) return false;
            rd.line_open = true;
        }
        while (rd.pos < rd.line.size() && is_separator(rd.line[rd.pos])) ++rd.pos;
        if (rd.pos == rd.line.size()) {
            rd.line_open = false;
            continue;
        }
        size_t start = rd.pos;
        while (rd.pos < rd.line.size() && !is_separator(rd.line[rd.pos])) ++rd.pos;
        token = rd.line.substr(start, rd.pos - start);
        return true;
    }
}

bool read_integer(Reader& rd, const char* what, int32_t& v)
{
    std::string token;
    if (!next_token(rd, token)) return false;
    Parsed p = parse_integer(token, v);
    if (p != Parsed::ok) number_stop(p, token, what);
    return true;
}

float read_real(Reader& rd, const char* what)
{
    std::string token;
    if (!next_token(rd, token)) {
        run_time_stop(std::string("end of input in the reply to \"") + what + "\"");
    }
    float v = 0;
    Parsed p = parse_real(token, v);
    if (p != Parsed::ok) number_stop(p, token, what);
    return v;
}

}  // namespace firdesign
