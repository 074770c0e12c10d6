/*
 * Tests how console replies become numbers, in two layers. The parsers turn one token into a value
 * or say whether it is malformed or out of range; the reader cuts the input into tokens and keeps
 * one request's numbers apart from the next. A helper plays a series of requests over an in-memory
 * stream and records what each one received.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "input.h"

namespace firdesign {
namespace {

// The whole token must be an integer: "3.5" and "1e2" are malformed, not cut short. Well-formed
// numbers beyond 32 bits are told apart as out of range.
TEST(ParseInteger, TableOfCases)
{
    struct Case {
        const char* token;
        Parsed result;
        int32_t value;
    } const cases[] = {
        {"32", Parsed::ok, 32},
        {"+3", Parsed::ok, 3},
        {"-2", Parsed::ok, -2},
        {"0", Parsed::ok, 0},
        {"2147483647", Parsed::ok, 2147483647},
        {"-2147483648", Parsed::ok, INT32_MIN},
        {"2147483648", Parsed::out_of_range, 0},
        {"99999999999999999999", Parsed::out_of_range, 0},
        {"3.5", Parsed::malformed, 0},
        {"32x", Parsed::malformed, 0},
        {"-", Parsed::malformed, 0},
        {"1e2", Parsed::malformed, 0},
        {"", Parsed::malformed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        int32_t v = 0;
        EXPECT_EQ(parse_integer(c.token, v), c.result);
        // The value counts only after a successful parse; in the other rows it is a placeholder.
        if (c.result == Parsed::ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

// The exponent letter may be e, E or d. Too small a number becomes 0, while too large a one is
// refused. Hexadecimal, nan and inf are malformed here, although the C library's strtod accepts
// them.
TEST(ParseReal, TableOfCases)
{
    struct Case {
        const char* token;
        Parsed result;
        float value;
    } const cases[] = {
        {"1", Parsed::ok, 1.0f},
        {".15", Parsed::ok, 0.15f},
        {"0.1", Parsed::ok, 0.1f},
        {"-.25", Parsed::ok, -0.25f},
        {"+2.", Parsed::ok, 2.0f},
        {"1.5E-3", Parsed::ok, 1.5e-3f},
        {"1e2", Parsed::ok, 100.0f},
        {"2.5d-1", Parsed::ok, 0.25f},
        {"1E+38", Parsed::ok, 1e38f},
        {"1e-60", Parsed::ok, 0.0f},            // below the float range: 0
        {"1e39", Parsed::out_of_range, 0},
        {".", Parsed::malformed, 0},
        {"1.2.3", Parsed::malformed, 0},
        {"1e", Parsed::malformed, 0},
        {"e5", Parsed::malformed, 0},
        {"0x10", Parsed::malformed, 0},
        {"nan", Parsed::malformed, 0},
        {"inf", Parsed::malformed, 0},
        {"0.1;0.2", Parsed::malformed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        float v = 0;
        EXPECT_EQ(parse_real(c.token, v), c.result);
        if (c.result == Parsed::ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

// The tokens each request sees, requests separated by begin_request.
std::vector<std::vector<std::string>> tokens(const std::string& input, const std::vector<int>& counts)
{
    // The stream is opened for reading, so the characters behind the const_cast are not written
    // to.
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    Reader rd;
    rd.in = in;
    std::vector<std::vector<std::string>> seen;
    for (int n : counts) {
        begin_request(rd);
        // The entry is added before reading, so a request that meets the end of input still shows
        // up as an empty list.
        seen.emplace_back();
        std::string t;
        // The count is tested first; otherwise a further token would be taken from input meant for
        // the next request.
        for (int i = 0; i < n && next_token(rd, t); ++i) seen.back().push_back(t);
    }
    std::fclose(in);
    return seen;
}

TEST(Reader, RequestsStartOnAFreshLineAndMaySpanSeveral)
{
    using V = std::vector<std::vector<std::string>>;
    // Leftovers on a request's last line are dropped.
    EXPECT_EQ(tokens("32 1 2 9 9\n0 .1\n", {3, 2}), (V{{"32", "1", "2"}, {"0", ".1"}}));
    // Commas, tabs, blank lines and CR LF ends separate numbers.
    EXPECT_EQ(tokens("32,1,,2\r\n\n\t0 ,.1,\r\n.15\n.5\n", {3, 4}), (V{{"32", "1", "2"}, {"0", ".1", ".15", ".5"}}));
    // End of input inside a request: only what was there; the last line needs no end.
    EXPECT_EQ(tokens("32\n", {3, 1}), (V{{"32"}, {}}));
    EXPECT_EQ(tokens("3 1 1\n0 .5", {3, 2}), (V{{"3", "1", "1"}, {"0", ".5"}}));
    // One request was made, so the result is one empty list, not an empty result.
    EXPECT_EQ(tokens("", {1}), (V{{}}));
}

}  // namespace
}  // namespace firdesign
