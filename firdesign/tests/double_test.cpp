// --double end to end: the designs that single precision refuses or flags,
// against the deviations SciPy's remez reaches on the same grid
// (reference/scipy_refs.h, made once by reference/make_scipy_refs.py), and
// the program's own arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "optimality.h"
#include "reference/scipy_refs.h"
#include "run_program.h"
#include "tarvover.h"

namespace firtest {
namespace {

// The filter the dialogue's replies ask for: "N,type,bands", the edges, the
// values, the weights.
Filter filter_of(const std::string& input)
{
    std::string text = input;
    for (char& c : text) {
        if (c == ',') c = ' ';
    }
    std::istringstream in(text);
    Filter f;
    size_t count = 0;
    in >> f.length >> f.type >> count;
    f.bands.resize(count);
    for (Band& b : f.bands) in >> b.lower >> b.upper;
    for (Band& b : f.bands) in >> b.value;
    for (Band& b : f.bands) in >> b.weight;
    return f;
}

const ScipyRef& reference(const std::string& name)
{
    for (const ScipyRef& r : scipy_refs()) {
        if (name == r.name) return r;
    }
    throw std::runtime_error("no reference " + name);
}

TEST(DoublePrecision, ReachesScipysDeviationWhereSinglePrecisionFails)
{
    // Each of these single precision refuses or flags. SciPy's taps reach
    // the optimum, and the listing matches them, except in the wide
    // transition bands of 64 taps of 0 .1 .3 .5 and 128 of 0 .02 .132 .5:
    // there SciPy's taps, lost in double precision's rounding, miss the
    // optimum ten and ten thousand times over, and the listing must come
    // out far below them.
    struct Case {
        const char* name;
        bool scipy_optimal;
    } const cases[] = {
        {"lowpass60", true},       {"lowpass50", true},        {"highpass61", true},
        {"lowpass96", true},       {"highpass101", true},      {"hilbert128", true},
        {"hilbert128_02", true},   {"differentiator127", true}, {"inverting32", true},
        {"scipy_hilbert11", true}, {"scipy_lowpass12", true},  {"scipy_highpass21", true},
        {"lowpass64", false},      {"lowpass128", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScipyRef& ref = reference(c.name);
        const Outcome run = run_firdesign(ref.input, {}, {}, {"--double"});
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        // No note: the taps, computed and as written, reach the listing within 1 %.
        EXPECT_EQ(run.listing.find("***the taps"), std::string::npos) << run.console;
        const double listed = listed_deviation(run.listing);
        if (c.scipy_optimal) {
            EXPECT_NEAR(listed, ref.deviation, 0.01 * ref.deviation);
        } else {
            EXPECT_LT(listed, 0.2 * ref.deviation);
        }
        // And the listing is the optimum: r + 1 alternations at the listed
        // level. (Between the grid points, narrow ripples beside a band edge
        // rise up to 12 % above it, SciPy's as much.)
        const Filter filter = filter_of(ref.input);
        const Optimality o = check_optimality(filter, parse_taps(run.response), listed);
        EXPECT_GE(o.alternations, o.needed) << "largest error " << o.largest_error;
    }
}

TEST(DoublePrecision, SaysWhereDoublePrecisionFailsToo)
{
    // 100 taps of 0 .2 .4 .5: the optimum lies at the rounding of double
    // precision's desired values, which no taps in double reach.
    const Outcome run = run_firdesign("100,1,2\n0 .2 .4 .5\n1 0\n1 1\n", {}, {}, {"--double"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.console.find("\nDouble precision cannot carry this design: use fewer taps,\n"), std::string::npos)
        << run.console;
    EXPECT_LT(listed_deviation(run.listing), 2.3e-16);

    // 128 taps from .01 to .45: the deviation falls beyond what double resolves.
    const Outcome stop = run_firdesign("128,1,2\n0 .01 .45 .5\n1 0\n1 1\n", {}, {}, {"--double"});
    EXPECT_EQ(stop.status, 1);
    EXPECT_TRUE(stop.errors.starts_with("firdesign: the deviation has fallen to ")) << stop.errors;
    EXPECT_NE(stop.errors.find(", below what double precision resolves"), std::string::npos) << stop.errors;
}

TEST(DoublePrecision, ResponseFileHoldsEveryDigit)
{
    const Outcome run = run_firdesign("32,1,2\n0 .1 .15 .5\n1 0\n1 1\n", {}, {}, {"--double"});
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> lines = crlf_lines(run.response);
    ASSERT_EQ(lines.size(), 32u);
    for (const std::string& line : lines) {
        ASSERT_EQ(line.size(), 25u) << line;
        EXPECT_EQ(line.substr(21, 2), "E-") << line;   // 17 digits: d.dddddddddddddddd
    }
    // The middle tap, against the single-precision design's .24342626.
    EXPECT_NEAR(std::stod(lines[15]), 0.24342626, 1e-7);
    EXPECT_NE(run.listing.find("\r\n deviation =   .236463"), std::string::npos);
}

TEST(InvertingBand, TapsAreScipysAndItsLevelsAreInDbOfTheMagnitude)
{
    const ScipyRef& ref = reference("inverting32");
    const Outcome run = run_firdesign(ref.input);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // The taps within the 7 digits of r.dat of SciPy's; in double precision
    // within a few units of the last place.
    std::vector<double> taps = parse_taps(run.response);
    ASSERT_EQ(taps.size(), ref.taps.size());
    for (size_t k = 0; k < taps.size(); ++k) {
        EXPECT_NEAR(taps[k], ref.taps[k], 3e-7 * std::fmax(1, std::fabs(ref.taps[k]))) << k;
    }
    // 20 log10(5 + .0054530) and 20 log10(.0054530).
    EXPECT_NE(run.listing.find("\r\n  deviation in db    13.9888678   -45.2672997\r\n"), std::string::npos)
        << run.listing;

    const Outcome exact = run_firdesign(ref.input, {}, {}, {"--double"});
    EXPECT_EQ(exact.status, 0) << exact.errors;
    taps = parse_taps(exact.response);
    ASSERT_EQ(taps.size(), ref.taps.size());
    for (size_t k = 0; k < taps.size(); ++k) EXPECT_NEAR(taps[k], ref.taps[k], 1e-12) << k;
}

TEST(Arguments, HelpVersionAndRefusals)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string console_start;   // of standard output
        std::string errors;
    } const cases[] = {
        {{"--help"}, 0, "usage: firdesign [--double]\n", ""},
        {{"-h"}, 0, "usage: firdesign [--double]\n", ""},
        {{"--version"}, 0, "firdesign " TARVO_VERSION "\n", ""},
        {{"--double", "--help"}, 2, "",
         "firdesign: too many arguments\nusage: firdesign [--double]; firdesign --help tells more\n"},
        {{"-double"}, 2, "",
         "firdesign: unknown argument \"-double\"\nusage: firdesign [--double]; firdesign --help tells more\n"},
        {{std::string("x\x1b") + std::string(200, 'y')}, 2, "",
         "firdesign: unknown argument \"x\\x1B" + std::string(78, 'y') +
             "...\"\nusage: firdesign [--double]; firdesign --help tells more\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Outcome run = run_firdesign("32,1,2\n0 .1 .15 .5\n1 0\n1 1\n", {}, {}, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.console.starts_with(c.console_start)) << run.console;
        EXPECT_EQ(run.errors, c.errors);
        // Neither help nor a refusal designs, or touches the files.
        EXPECT_FALSE(run.listing_exists);
        EXPECT_FALSE(run.response_exists);
    }
}

}  // namespace
}  // namespace firtest
