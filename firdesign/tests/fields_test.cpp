/*
 * Pins down, character by character, how numbers are laid out in the listing and in the response
 * file. One table drives the three general field writers through a small dispatcher; the others
 * feed single- and double-precision taps to their line writers. Widths are fixed throughout, so a
 * value that does not fit turns into asterisks instead of pushing the columns apart.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fields.h"

namespace firdesign {
namespace {

// The value is a double so that one table can serve the three writers; digits is ignored for
// "int".
struct FieldCase {
    const char* kind;   // "int", "fixed", "exp"
    double value;
    int width;
    int digits;
    const char* text;
};

std::string field(const FieldCase& c)
{
    // Comparing as std::string compares the text; comparing the pointers would not.
    std::string k = c.kind;
    if (k == "int") return int_field(static_cast<int32_t>(c.value), c.width);
    if (k == "fixed") return fixed_field(c.value, c.width, c.digits);
    return exp_field(c.value, c.width, c.digits);
}

TEST(NumberFields, TableOfCases)
{
    // Fields are right-aligned and drop the zero before the point. The sign counts towards the
    // width: 10.5 with 9 decimals fills 12 columns exactly, so -10.5 overflows. The exponent form
    // keeps its mantissa from .1 up to 1, and .15000000E-29 needs 13 columns, one more than the
    // last case allows.
    const FieldCase cases[] = {
        {"int", 16, 3, 0, " 16"},
        {"int", 5, 2, 0, " 5"},
        {"int", -12, 3, 0, "-12"},
        {"int", 128, 3, 0, "128"},
        {"int", 1000, 3, 0, "***"},
        {"int", -100, 3, 0, "***"},
        {"int", 25, 5, 0, "   25"},
        {"fixed", 0.25, 14, 7, "      .2500000"},
        {"fixed", 0.001, 14, 7, "      .0010000"},
        {"fixed", 0, 14, 7, "      .0000000"},
        {"fixed", -0.0, 14, 7, "      .0000000"},   // a zero deviation's magnitude is -0.0: no sign
        {"fixed", 1, 14, 7, "     1.0000000"},
        {"fixed", -32.5247154, 14, 7, "   -32.5247154"},
        {"fixed", -0.25, 14, 7, "     -.2500000"},
        {"fixed", 0.99999999, 14, 7, "     1.0000000"},   // rounding carries into the integer part
        {"fixed", 1234567.0, 14, 7, "**************"},
        {"fixed", -0.023646356, 12, 9, " -.023646356"},
        {"fixed", 0.022739880, 12, 9, "  .022739880"},
        {"fixed", 10.5, 12, 9, "10.500000000"},
        {"fixed", -10.5, 12, 9, "************"},
        {"exp", -0.0123456789, 15, 8, " -.12345679E-01"},
        {"exp", 0.0123456789, 15, 8, "  .12345679E-01"},
        {"exp", 0.24342626, 15, 8, "  .24342626E+00"},
        {"exp", 1.0, 15, 8, "  .10000000E+01"},
        {"exp", 0, 15, 8, "  .00000000E+00"},
        {"exp", 0.999999999, 15, 8, "  .10000000E+01"},   // rounding raises the exponent
        {"exp", -1.5e-30, 15, 8, " -.15000000E-29"},
        {"exp", 1.5e-30, 12, 8, "************"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.value));
        EXPECT_EQ(field(c), c.text);
    }
}

TEST(NumberFields, NonFiniteValuesDoNotFit)
{
    EXPECT_EQ(fixed_field(INFINITY, 14, 7), std::string(14, '*'));
    EXPECT_EQ(exp_field(NAN, 15, 8), std::string(15, '*'));
    // A tap line is a blank followed by 15 columns, and the blank stays when the number is
    // replaced.
    EXPECT_EQ(tap_line(NAN), " " + std::string(15, '*'));
}

// Magnitudes from 1 to below 10 million are written with six decimals, others, zero included, with
// an exponent. Either way 7 significant digits are kept: 12.3456789 rounds to 12.34568 and is
// padded to 12.345680. The sign of a negative zero is dropped.
TEST(ResponseFile, TapLines)
{
    struct Case {
        float value;
        const char* line;
    } const cases[] = {
        {-0.0123456f, "   -1.234560E-02"},
        {0.25f, "    2.500000E-01"},
        {0.0f, "    0.000000E+00"},
        {-0.0f, "    0.000000E+00"},
        {1.5f, "        1.500000"},
        {-1.0f, "       -1.000000"},
        {12.3456789f, "       12.345680"},         // 7 significant digits, then zeros
        {1234567.0f, "  1234567.000000"},
        {-9999999.0f, " -9999999.000000"},
        {10000000.0f, "    1.000000E+07"},
        {0.99999994f, "    9.999999E-01"},
        {0.9999999999f, "        1.000000"},       // the float is exactly 1
        {2.5e-38f, "    2.500000E-38"},
        {-3.0e38f, "   -3.000000E+38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(tap_line(c.value), c.line);
        EXPECT_EQ(tap_line(c.value).size(), 16u);
    }
}

// The lines of a double-precision design: 17 significant digits, which
// read back as the very double, whatever its size.
TEST(ResponseFile, LongTapLines)
{
    struct Case {
        double value;
        const char* line;
    } const cases[] = {
        {-0.0123456, "  -1.2345600000000000E-02"},
        {0.1 + 0.2, "   3.0000000000000004E-01"},
        {0.0, "   0.0000000000000000E+00"},
        {-0.0, "   0.0000000000000000E+00"},
        {1.5, "   1.5000000000000000E+00"},
        {-2.5e-300, " -2.5000000000000000E-300"},   // a three-digit exponent fills the 24 columns
        {INFINITY, " ************************"},
        {NAN, " ************************"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string line = long_tap_line(c.value);
        EXPECT_EQ(line, c.line);
        // Asterisks cannot be read back, and std::stod would throw on them. Negative zero passes
        // although its sign is lost, since 0.0 == -0.0.
        if (std::isfinite(c.value)) {
            EXPECT_EQ(std::stod(line), c.value);
        }
    }
}

}  // namespace
}  // namespace firdesign
