#include "fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace firdesign {

namespace {

std::string stars(int w) { return std::string(static_cast<size_t>(w), '*'); }

std::string justify(const std::string& text, int w)
{
    if (static_cast<int>(text.size()) > w) return stars(w);
    return std::string(static_cast<size_t>(w) - text.size(), ' ') + text;
}

template <typename... Args>
std::string format(const char* fmt, Args... args)
{
    int n = std::snprintf(nullptr, 0, fmt, args...);
    std::string s(static_cast<size_t>(n), '\0');
    std::snprintf(s.data(), s.size() + 1, fmt, args...);
    return s;
}

// The digits of |v| rounded to `digits` significant digits, and the decimal
// exponent of the first one: 0.0123456789 with 8 digits is "12345679", -2.
struct Decimal {
    std::string digits;
    int exponent;
};

Decimal decimal(double v, int digits)
{
    std::string e = format("%.*e", digits - 1, std::fabs(v));   // "D.DDDe+XX"
    size_t mark = e.find('e');
    Decimal d;
    d.digits = e.substr(0, 1) + e.substr(2, mark - 2);
    d.exponent = std::atoi(e.c_str() + mark + 1);
    return d;
}

std::string exponent_part(int exponent)
{
    return format("E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
}

}  // namespace

std::string int_field(int32_t v, int w)
{
    return justify(std::to_string(v), w);
}

std::string fixed_field(double v, int w, int d)
{
    if (!std::isfinite(v)) return stars(w);
    if (v == 0) v = 0.0;   // -0.0 is not negative
    std::string s = format("%.*f", d, v);
    if (s.starts_with("0.")) s.erase(0, 1);
    else if (s.starts_with("-0.")) s.erase(1, 1);
    return justify(s, w);
}

// The two routines below put their text together with format() rather than
// with std::string's operator+ and assignments: at -O3, g++ 12 reports a
// false -Wrestrict inside those when a short literal meets a temporary.
std::string exp_field(double v, int w, int d)
{
    if (!std::isfinite(v)) return stars(w);
    if (v == 0) return justify(format(".%sE+00", std::string(static_cast<size_t>(d), '0').c_str()), w);
    Decimal dec = decimal(v, d);
    int exponent = dec.exponent + 1;   // mantissa .D rather than D.
    if (std::abs(exponent) > 99) return stars(w);
    return justify(format("%s.%s%s", v < 0 ? "-" : "", dec.digits.c_str(), exponent_part(exponent).c_str()), w);
}

std::string tap_line(float v)
{
    constexpr int width = 15;
    std::string text;
    if (!std::isfinite(v)) {
        text = stars(width);
    } else if (v == 0) {
        text = justify("0.000000E+00", width);
    } else {
        const char* sign = v < 0 ? "-" : "";
        Decimal dec = decimal(v, 7);
        if (dec.exponent >= 0 && dec.exponent <= 6) {
            int whole = dec.exponent + 1;
            std::string fraction = dec.digits.substr(static_cast<size_t>(whole));
            fraction.resize(6, '0');
            text = justify(format("%s%.*s.%s", sign, whole, dec.digits.c_str(), fraction.c_str()), width);
        } else {
            text = justify(format("%s%c.%s%s", sign, dec.digits[0], dec.digits.c_str() + 1,
                                  exponent_part(dec.exponent).c_str()),
                           width);
        }
    }
    return format(" %s", text.c_str());
}

std::string long_tap_line(double v)
{
    constexpr int width = 24;
    if (!std::isfinite(v)) return format(" %s", stars(width).c_str());
    if (v == 0) v = 0.0;   // -0.0 is not negative
    return format(" %s", justify(format("%.16E", v), width).c_str());
}

}  // namespace firdesign
