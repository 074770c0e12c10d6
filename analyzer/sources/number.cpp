#include "sources/number.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tarvo {

namespace {

constexpr bool digit(char c) { return c >= '0' && c <= '9'; }

// Length of the run of digits at text[i..].
size_t digits(std::string_view text, size_t i) {
    size_t k = i;
    while (k < text.size() && digit(text[k])) ++k;
    return k - i;
}

// The whole field matches [sign] (digits [. [digits]] | . digits)
// [(e|E) [sign] digits].
bool decfrm(std::string_view f) {
    size_t i = 0;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    const size_t whole = digits(f, i);
    i += whole;
    size_t frac = 0;
    if (i < f.size() && f[i] == '.') {
        ++i;
        frac = digits(f, i);
        i += frac;
    }
    if (whole == 0 && frac == 0) return false;
    if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
        ++i;
        if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
        const size_t exp = digits(f, i);
        if (exp == 0) return false;
        i += exp;
    }
    return i == f.size();
}

}  // namespace

bool blank(std::string_view text) {
    for (char c : text)
        if (!isblnk(c)) return false;
    return true;
}

std::string_view fstfld(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isblnk(text[i])) ++i;
    size_t k = i;
    while (k < text.size() && !isblnk(text[k]) && text[k] != ',') ++k;
    return text.substr(i, k - i);
}

bool rdint(std::string_view field, int32_t& value) {
    if (!field.empty() && field[0] == '+') {
        field.remove_prefix(1);
        if (!field.empty() && field[0] == '-') return false;  // "+-3"
    }
    if (field.empty()) return false;
    int32_t v = 0;
    const char* end = field.data() + field.size();
    const auto r = std::from_chars(field.data(), end, v, 10);
    if (r.ec != std::errc() || r.ptr != end) return false;
    value = v;
    return true;
}

namespace {

// strtod or strtof on a field already known to be decimal. strtod wants a
// terminated string; the field of a console reply or of a data-file line
// (kept to its first 255 characters) fits.
template <typename Real, Real (*conv)(const char*, char**)>
bool decval(std::string_view field, Real& value) {
    if (!decfrm(field)) return false;
    char buf[256];
    if (field.size() >= sizeof buf) return false;
    std::memcpy(buf, field.data(), field.size());
    buf[field.size()] = '\0';
    errno = 0;
    char* end = nullptr;
    const Real v = conv(buf, &end);
    if (end != buf + field.size() || !std::isfinite(v)) return false;
    if (errno == ERANGE && std::fabs(v) > Real(1)) return false;  // overflow
    value = v;
    return true;
}

}  // namespace

bool rdreal(std::string_view field, double& value) { return decval<double, std::strtod>(field, value); }

bool rdflt(std::string_view field, float& value) { return decval<float, std::strtof>(field, value); }

}  // namespace tarvo
