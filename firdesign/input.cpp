/*
 * Turns console text into numbers, one token at a time. The readers take a token from next_token,
 * which keeps its place in the Reader and fetches further lines as needed, and pass it to a
 * parser. The parsers only report a status and store a value when it is ok; the readers turn any
 * other status into a run-time stop. Calling begin_request before a request keeps leftovers of the
 * previous reply from answering it.
 */
#include "input.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "stop.h"

namespace firdesign {

namespace {

bool is_separator(char c)
{
    // A run of separators counts as one, so "1,,2" holds two numbers and no empty one between
    // them.
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the next input line into rd.line; false at end of input with nothing read.
bool read_line(Reader& rd)
{
    rd.line.clear();
    int c;
    while ((c = std::getc(rd.in)) != EOF && c != '\n') {
        if (c == '\0') {
            run_time_stop("a NUL byte in the reply to \"" + std::string(rd.what) + "\": the reply is not text");
        }
        // The excess is still consumed up to the line end, or it would be taken for the next line.
        if (rd.line.size() < max_line) rd.line.push_back(static_cast<char>(c));
    }
    // getc returns EOF for a read error as well as for the end of input.
    if (c == EOF && std::ferror(rd.in)) {
        run_time_stop(std::string("cannot read the console: ") + std::strerror(errno));
    }
    rd.pos = 0;
    // A last line without a line end still counts, and so does an empty line that has one.
    return c != EOF || !rd.line.empty();
}

// Does not return, so the readers can use their value after the status check without another
// branch.
[[noreturn]] void number_stop(Parsed p, const std::string& token, const char* what)
{
    const char* kind = p == Parsed::out_of_range ? "number out of range" : "malformed number";
    run_time_stop(std::string(kind) + " \"" + echo(token) + "\" in the reply to \"" + what + "\"");
}

}  // namespace

std::string echo(std::string_view text)
{
    const size_t cut = std::min(text.size(), echo_length);
    std::string out;
    for (size_t i = 0; i < cut; ++i) {
        // Unsigned, so that bytes from 0x80 up do not compare as negative and get escaped; they
        // pass through unchanged.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (cut < text.size()) out += "...";
    return out;
}

Parsed parse_integer(std::string_view token, int32_t& v)
{
    size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (i == token.size()) return Parsed::malformed;
    for (size_t k = i; k < token.size(); ++k) {
        if (!is_digit(token[k])) return Parsed::malformed;
    }
    // strtoll needs a terminating NUL, which a string_view does not promise.
    std::string s(token);
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    long long x = std::strtoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE || x < INT32_MIN || x > INT32_MAX) return Parsed::out_of_range;
    v = static_cast<int32_t>(x);
    return Parsed::ok;
}

namespace {

// The token rewritten for strtof and strtod ("1d2" as "1e2"), or "" when it
// is not a number of the forms parse_real takes.
std::string real_text(std::string_view token)
{
    // [sign] digits [. [digits]] | [sign] . digits, then [(E|e|D|d) [sign] digits]
    std::string s(token);
    // The form is checked by hand because strtof and strtod would also take "inf", "nan" and
    // hexadecimal numbers.
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t mantissa_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
    }
    // Catches a lone sign or point; "2." and ".5" each have a digit and pass.
    if (mantissa_digits == 0) return "";
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        s[i] = 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponent_digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exponent_digits;
        // An exponent letter needs digits: "1e" and "1e+" are malformed.
        if (exponent_digits == 0) return "";
    }
    if (i != s.size()) return "";
    return s;
}

}  // namespace

Parsed parse_real(std::string_view token, float& v)
{
    const std::string s = real_text(token);
    if (s.empty()) return Parsed::malformed;
    // Going through strtod first would round twice and could miss the nearest float.
    float x = std::strtof(s.c_str(), nullptr);
    // real_text lets no spelled-out infinity through, so an infinite result means overflow.
    if (std::isinf(x)) return Parsed::out_of_range;
    v = x;
    return Parsed::ok;
}

Parsed parse_real(std::string_view token, double& v)
{
    const std::string s = real_text(token);
    if (s.empty()) return Parsed::malformed;
    double x = std::strtod(s.c_str(), nullptr);
    if (std::isinf(x)) return Parsed::out_of_range;
    v = x;
    return Parsed::ok;
}

void begin_request(Reader& rd)
{
    // Nothing is read here; the next call of next_token finds no open line and fetches one.
    rd.line_open = false;
}

bool next_token(Reader& rd, std::string& token, const char* what)
{
    rd.what = what;
    for (;;) {
        if (!rd.line_open) {
            if (!read_line(rd)) return false;
            rd.line_open = true;
        }
        while (rd.pos < rd.line.size() && is_separator(rd.line[rd.pos])) ++rd.pos;
        if (rd.pos == rd.line.size()) {
            // The line is used up or blank: go round for another, so a request may span lines and
            // empty ones are skipped.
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
    if (!next_token(rd, token, what)) return false;
    Parsed p = parse_integer(token, v);
    if (p != Parsed::ok) number_stop(p, token, what);
    return true;
}

template <typename Real>
Real read_real(Reader& rd, const char* what)
{
    std::string token;
    if (!next_token(rd, token, what)) {
        run_time_stop(std::string("end of input in the reply to \"") + what + "\"");
    }
    Real v = 0;
    Parsed p = parse_real(token, v);
    if (p != Parsed::ok) number_stop(p, token, what);
    return v;
}

template float read_real<float>(Reader&, const char*);
template double read_real<double>(Reader&, const char*);

}  // namespace firdesign
