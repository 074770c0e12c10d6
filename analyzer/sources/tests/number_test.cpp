// Fields and numbers of console replies and data-file lines: what counts
// as an integer or a real, and what is refused.
#include "sources/number.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace tarvo {
namespace {

TEST(Number, FirstField) {
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {"3", "3"},          {"  3  4", "3"},       {"\t-2\r", "-2"},  {"4,7", "4"},
        {" 1.5e-3 7", "1.5e-3"}, {",5", ""},       {"   ", ""},       {"", ""},
        {"abc def", "abc"},  {"12abc", "12abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fstfld(c.text), c.field);
    }
    EXPECT_TRUE(blank(" \t\r "));
    EXPECT_TRUE(blank(""));
    EXPECT_FALSE(blank(" ,"));
}

TEST(Number, Integers) {
    struct Case {
        const char* field;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {"3", true, 3},         {"+4", true, 4},       {"-1", true, -1},
        {"0", true, 0},         {"007", true, 7},      {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        // Beyond 32 bits, a fraction, an exponent, other characters.
        {"2147483648", false, 0}, {"4294967297", false, 0}, {"-2147483649", false, 0},
        {"2.5", false, 0},      {"3.", false, 0},      {"1e0", false, 0},
        {"x", false, 0},        {"3x", false, 0},      {"", false, 0},
        {"+", false, 0},        {"-", false, 0},       {"+-3", false, 0},
        {"0x10", false, 0},     {" 3", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        int32_t v = -99;
        EXPECT_EQ(rdint(c.field, v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : -99);
    }
}

TEST(Number, Reals) {
    struct Case {
        const char* field;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"5", true, 5.0},        {"-2", true, -2.0},       {"+.5", true, 0.5},
        {"3.", true, 3.0},       {".25", true, 0.25},      {"1.5e-3", true, 1.5e-3},
        {"2E+4", true, 2e4},     {"-7.5E2", true, -750.0}, {"1234.5", true, 1234.5},
        {"0.000000E+00", true, 0.0}, {"1e-400", true, 0.0},  {"1e308", true, 1e308},
        // Not decimal numbers, or beyond a double.
        {"nan", false, 0},       {"NaN", false, 0},        {"inf", false, 0},
        {"-infinity", false, 0}, {"0x10", false, 0},       {"0x1p3", false, 0},
        {".", false, 0},         {"e5", false, 0},         {"1e", false, 0},
        {"1e+", false, 0},       {"1.5x", false, 0},       {"1.2.3", false, 0},
        {"--1", false, 0},       {"1d3", false, 0},        {"1e400", false, 0},
        {"", false, 0},          {"x", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        double v = -99.0;
        EXPECT_EQ(rdreal(c.field, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        } else {
            EXPECT_EQ(v, -99.0);
        }
    }
}

// Single precision: rounded once from the digits, refused beyond its range.
TEST(Number, Floats) {
    float v = 0.0f;
    ASSERT_TRUE(rdflt("1.5e-3", v));
    EXPECT_EQ(v, 1.5e-3f);
    // Just above halfway between 1 and the next float: a parse through
    // double would round twice and land on 1.
    ASSERT_TRUE(rdflt("1.00000005960464477539062500000001", v));
    EXPECT_EQ(v, 1.00000011920928955078125f);
    ASSERT_TRUE(rdflt("3.4e38", v));
    EXPECT_EQ(v, 3.4e38f);
    v = 7.0f;
    EXPECT_FALSE(rdflt("1e39", v));
    EXPECT_FALSE(rdflt("-3.5e38", v));
    EXPECT_FALSE(rdflt("inf", v));
    EXPECT_EQ(v, 7.0f);
    ASSERT_TRUE(rdflt("1e-50", v));
    EXPECT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace tarvo
