// End-to-end: the built program in a temporary directory, replies piped on
// standard input, console and files compared.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "designs.h"
#include "fields.h"
#include "run_program.h"

namespace firtest {
namespace {

// Console texts the tests put together. Each starts with a newline; only stop_line also ends with
// one, so a console that stops at a prompt is expected as the prompt plus a newline.
const std::string stop_line = "\nStop - Program terminated.\n";
const std::string first_prompt = "\n  Enter filter length, type, # of bands";
const std::string band_prompts = "\n  Enter band edges\n  Enter desired value in each band\n  Enter weight in each band";

// Reads one reference file, for example golden/lowpass32/pm.lst under the test directory. A
// missing file is recorded as a failure without leaving the caller, which goes on with whatever
// text read_file gave back.
std::string golden(const std::string& name, const std::string& file)
{
    bool exists = false;
    std::string text = read_file(std::string(FIRDESIGN_TEST_DIR) + "/golden/" + name + "/" + file, &exists);
    if (!exists) ADD_FAILURE() << "missing golden file " << name << "/" << file;
    return text;
}

// Returns a reference into the list designs() gives, so that list must outlive the use of the
// result. An unknown name throws, which ends the calling test instead of letting it run with a
// wrong design.
const Design& design(const std::string& name)
{
    for (const Design& d : designs()) {
        if (name == d.name) return d;
    }
    throw std::runtime_error("no design " + name);
}

// Runs a design and checks it ended normally and is the optimum it claims.
Outcome run_design(const std::string& input, const Filter& filter)
{
    // Only EXPECT checks can stand here, because the ASSERT macros return without a value and this
    // function has to return the Outcome. A failed check therefore does not keep the later ones
    // from running.
    Outcome run = run_firdesign(input);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(run.console.ends_with("\n         filter specs are in the file pm.lst"
                                      "\n         impulse response is in file r.dat" + stop_line));
    const double listed = listed_deviation(run.listing);
    // The finding that the taps do not realise the design must be absent. The milder note about a
    // miss of more than 1 % is not excluded; is_optimal below itself accepts up to 5 %.
    EXPECT_EQ(run.listing.find("do not realise"), std::string::npos);
    const Optimality o = check_optimality(filter, parse_taps(run.response), listed);
    EXPECT_TRUE(is_optimal(o, listed)) << "deviation " << listed << ", largest error " << o.largest_error << ", "
                                       << o.alternations << " alternations of " << o.needed;
    return run;
}

class Golden : public ::testing::TestWithParam<Design> {};

TEST_P(Golden, TranscriptIsUnchanged)
{
    const Design& d = GetParam();
    // The stored input has to be the design's own; if the two had drifted apart, the stored
    // outputs would belong to another request, so the test stops before running the program.
    ASSERT_EQ(golden(d.name, "input.txt"), d.input);
    const Outcome run = run_firdesign(d.input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console, golden(d.name, "console.txt"));
    EXPECT_EQ(run.listing, golden(d.name, "pm.lst"));
    EXPECT_EQ(run.response, golden(d.name, "r.dat"));
}

std::vector<Design> golden_designs()
{
    std::vector<Design> list;
    for (const Design& d : designs()) {
        if (d.golden) list.push_back(d);
    }
    return list;
}

INSTANTIATE_TEST_SUITE_P(Designs, Golden, ::testing::ValuesIn(golden_designs()),
                         [](const auto& info) { return std::string(info.param.name); });

// Lengths 3 to 128 are designed, both ends included. Below 3 the program reports an input error
// and ends with status 0 (zero has its own test); above 128 it stops with status 1.
TEST(Dialogue, FilterLengthLimits)
{
    enum class Ends { designed, input_error, above_the_limit };
    struct Case {
        int length;
        Ends outcome;
    } const cases[] = {{3, Ends::designed},        {128, Ends::designed},        {2, Ends::input_error},
                       {-5, Ends::input_error},    {129, Ends::above_the_limit}, {175, Ends::above_the_limit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The gap of .01 between the bands keeps the deviation large even with 128 taps. A wide
        // gap at that length drives it below single precision, as the stop case with edges .02 and
        // .132 shows.
        const std::string input = std::to_string(c.length) + " 1 2\n0 .2 .21 .5\n1 0\n1 1\n";
        if (c.outcome == Ends::designed) {
            const Outcome run = run_design(input, {1, c.length, {{0, .2, 1, 1}, {.21, .5, 0, 1}}});
            EXPECT_EQ(crlf_lines(run.response).size(), static_cast<size_t>(c.length));
            continue;
        }
        const Outcome run = run_firdesign(input);
        EXPECT_TRUE(run.response_exists);
        EXPECT_EQ(run.response, "");
        // Both refusals come at the first prompt, with no request for bands. The short length is a
        // normal end, with a note in the listing and the stop line on the console; the long one
        // has neither, only the line on standard error.
        if (c.outcome == Ends::input_error) {
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.listing, "   Error in input data\r\n");
            EXPECT_EQ(run.console, first_prompt + stop_line);
        } else {
            // Said at once, on the error console, with the limit passed.
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.errors, "firdesign: filter length " + std::to_string(c.length) +
                                      " is above the 128 taps a design holds\n");
            EXPECT_EQ(run.listing, "");
            EXPECT_EQ(run.console, first_prompt + "\n");
        }
    }
}

// A length of 0 is a way out rather than an error: status 0, the stop line, both files present but
// empty. Numbers after it change nothing, and the last input shows that the reply needs no closing
// newline.
TEST(Dialogue, LengthZeroLeavesWithoutADesign)
{
    for (const char* input : {"0\n", "0 1 2\n0 .1 .2 .5\n", "0"}) {
        SCOPED_TRACE(input);
        const Outcome run = run_firdesign(input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.console, first_prompt + stop_line);
        EXPECT_TRUE(run.listing_exists);
        EXPECT_TRUE(run.response_exists);
        EXPECT_EQ(run.listing, "");
        EXPECT_EQ(run.response, "");
    }
}

// Types outside 1 to 3 are refused only after edges, values and weights have been asked for,
// unlike a bad length, which ends the dialogue at the first prompt. The status stays 0.
TEST(Dialogue, TypeIsCheckedAfterTheBandData)
{
    for (const char* first : {"32 0 2", "32 4 2", "32 -1 2"}) {
        SCOPED_TRACE(first);
        const Outcome run = run_firdesign(std::string(first) + "\n0 .1 .15 .5\n1 0\n1 1\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.console, first_prompt + band_prompts + stop_line);
        EXPECT_EQ(run.listing, "   Error in input data\r\n");
        EXPECT_EQ(run.response, "");
    }
}

TEST(Dialogue, MissingTypeAtEndOfInputIsZero)
{
    // Only the length before the end of input: one band is asked for, and
    // the end of input there is a run-time stop naming the request.
    const Outcome run = run_firdesign("32\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, first_prompt + "\n  Enter band edges\n");
    EXPECT_EQ(run.errors, "firdesign: end of input in the reply to \"Enter band edges\"\n");
}

// Counts 0 and -2 act as 1, so each request takes one band's numbers and drops the rest of the
// line: edges .05 and .45, value 1, weight 1. The edges .3 and .4 and the 7s go unused.
TEST(Dialogue, BandCountBelowOneIsOneBand)
{
    for (const char* count : {"0", "-2"}) {
        SCOPED_TRACE(count);
        const std::string input = std::string("32 3 ") + count + "\n.05 .45 .3 .4\n1 7\n1 7\n";
        const Outcome run = run_design(input, {3, 32, {{.05, .45, 1, 1}}});
        EXPECT_EQ(run.console.find("band  2"), std::string::npos);
        EXPECT_NE(run.console.find("\n                       band  1\n"), std::string::npos);
    }
}

// Commas, blanks and line ends separate numbers, blank lines are passed over, and a request reads
// on until it has what it needs, then drops the rest of that line. The second dialogue's dropped
// numbers are 99, 7 and 8, so both dialogues make the same request.
TEST(Dialogue, RepliesAreFreeForm)
{
    const Outcome plain = run_firdesign("32 1 2\n0 .1 .15 .5\n1 0\n1 1\n");
    const Outcome spread = run_firdesign("32,\n1\n2 99\n0,.1\n\n  .15, 5E-1 7\n1.0E0 0.\n1\n1,8\n");
    EXPECT_EQ(spread.status, 0);
    EXPECT_EQ(spread.listing, plain.listing);
    EXPECT_EQ(spread.response, plain.response);
}

TEST(Listing, DeviationLinesComeFirstAndMatchTheConsole)
{
    const Outcome run = run_firdesign(design("lowpass32").input);
    const std::vector<std::string> lines = crlf_lines(run.listing);
    // Walks the leading deviation lines and looks for each on the console, where it stands without
    // the listing's leading blank. k ends as their count and as the index of the first other line.
    size_t k = 0;
    while (lines[k].starts_with(" deviation = ")) {
        // A named string: g++ 12 at -O3 warns falsely about a literal + a temporary.
        const std::string text = lines[k].substr(1);
        const std::string shown = "\n" + text + "\n";
        EXPECT_NE(run.console.find(shown), std::string::npos) << lines[k];
        ++k;
    }
    EXPECT_GE(k, 2u);
    EXPECT_EQ(lines[k], "1 Finite impulse response (FIR)");
    // The loop above only proves that listing lines are on the console. Counting the console's own
    // deviation lines catches extra ones that the listing lacks.
    size_t shown = 0;
    for (size_t at = run.console.find("\ndeviation = "); at != std::string::npos;
         at = run.console.find("\ndeviation = ", at + 1)) {
        ++shown;
    }
    EXPECT_EQ(shown, k);
}

// Tap lines of the listing and "r.dat" for each symmetry case.
TEST(ResponseFile, SymmetryAndTapLines)
{
    // The line count is half the taps rounded up. With 32 taps that is 16 pairs, with 33 it is 16
    // pairs and the middle tap paired with itself, and with 31 antisymmetric taps it is 15 pairs
    // and the zero line.
    struct Case {
        const char* design;
        int lines;                     // tap lines in the listing, the zero line included
        const char* last_tap_line;     // its start, up to the pairing
    } const cases[] = {
        {"lowpass32", 16, "             h(16) = "},
        {"lowpass33", 17, "             h(17) = "},
        {"hilbert31", 16, "             h(16) = 0.0 "},
        {"differentiator3", 2, "             h( 2) = 0.0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design);
        const Design& d = design(c.design);
        const Outcome run = run_design(d.input, d.filter);
        const int n = d.filter.length;
        const bool antisymmetric = d.filter.type != 1;

        const std::vector<std::string> taps = crlf_lines(run.response);
        ASSERT_EQ(taps.size(), static_cast<size_t>(n));
        // Tap k mirrors tap n + 1 - k, which is index n - k: with n = 31, k = 1 meets index 30 and
        // k = 16 meets itself. All n lines are visited, so each pair is compared from both sides.
        for (int k = 1; k <= n; ++k) {
            const std::string& line = taps[k - 1];
            const std::string& mirror = taps[n - k];
            ASSERT_EQ(line.size(), 16u) << k;
            // Equal taps must be equal as text. Opposite ones differ in sign and are compared as
            // numbers, exactly, since both are printed with the same digits. The middle tap of an
            // odd antisymmetric filter must be a zero without a minus sign.
            if (!antisymmetric) {
                EXPECT_EQ(line, mirror) << k;
            } else if (2 * k == n + 1) {
                EXPECT_EQ(line, "    0.000000E+00");
            } else {
                EXPECT_EQ(std::stod(line), -std::stod(mirror)) << k;
            }
        }

        const std::vector<std::string> listing = crlf_lines(run.listing);
        size_t first = 0;
        while (listing[first] != "               *** Impulse Response ***") ++first;
        for (int j = 1; j <= c.lines; ++j) {
            const std::string& line = listing[first + j];
            // The middle zero line names no partner and carries no computed digits, so it is
            // compared whole and the checks of pairing and value are skipped.
            if (antisymmetric && 2 * j == n + 1) {
                EXPECT_EQ(line, c.last_tap_line);
                continue;
            }
            // The partner of tap j is n + 1 - j, so tap 1 of 32 pairs with 32; antisymmetric
            // filters show it with a minus sign. A partner can reach 128 and has a field of 3,
            // while j stays at 64 or below and fits 2.
            const std::string pair = std::string(antisymmetric ? " = -h(" : " = h(") +
                                     firdesign::int_field(n + 1 - j, 3) + ")";
            EXPECT_TRUE(line.starts_with("             h(" + firdesign::int_field(j, 2) + ") = ")) << line;
            EXPECT_TRUE(line.ends_with(pair)) << line;
            // The listed tap (8 digits) is the response file's (7 digits).
            const double listed = std::stod(line.substr(21, 15));
            // The value starts at column 21: 13 blanks, "h(", two digits and ") = " come before
            // it. Rounding to 7 digits moves a number by at most 5E-7 of its size, so a relative
            // 1E-6 covers it.
            EXPECT_NEAR(listed, std::stod(taps[j - 1]), 1e-6 * std::fabs(listed)) << line;
        }
        if (!(antisymmetric && n % 2 == 1)) {
            EXPECT_TRUE(listing[first + c.lines].starts_with(c.last_tap_line));
        }
        // The band table starts right after the counted tap lines, so an extra or missing tap line
        // fails here.
        EXPECT_TRUE(listing[first + c.lines + 1].starts_with("                        band  1"));
    }
}

// Five bands give a header line for bands 1 to 4 and another for band 5. The second must end right
// after its number, with no padding for the unused columns: 24 blanks, "band" and a 3-wide number
// make 31.
TEST(Listing, BandTableInBlocksOfFour)
{
    const Outcome run = run_firdesign(design("multiband128").input);
    const std::vector<std::string> lines = crlf_lines(run.listing);
    std::vector<std::string> headers;
    for (const std::string& line : lines) {
        if (line.starts_with("                        band")) headers.push_back(line);
    }
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0], "                        band  1       band  2       band  3       band  4");
    EXPECT_EQ(headers[1], "                        band  5");
    EXPECT_EQ(headers[1].size(), 31u);
    // The second block follows the first's last row with no blank line.
    const std::string last_rows = "  deviation in db   -45.6694450      .0451039   -45.6694450      .0451039\r\n"
                                  "                        band  5\r\n";
    EXPECT_NE(run.listing.find(last_rows), std::string::npos);
}

TEST(Listing, RowLabelsByType)
{
    struct Case {
        const char* design;
        const char* value_row;
        bool db_row;
        const char* type_line;
    } const cases[] = {
        {"lowpass32", "  desired value  ", true, " Bandpass filter"},
        {"differentiator32", "  desired slope  ", false, " Differentiator"},
        {"hilbert31", "  desired value  ", false, " Hilbert Transformer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design);
        const Outcome run = run_firdesign(design(c.design).input);
        EXPECT_NE(run.listing.find(std::string("\r\n") + c.value_row), std::string::npos);
        EXPECT_EQ(run.listing.find("deviation in db") != std::string::npos, c.db_row);
        EXPECT_NE(run.listing.find(std::string(" Remes exchange algorithm\r\n") + c.type_line + "\r\n\r\n"),
                  std::string::npos);
        // The + 1 steps over the leading blank of type_line, which the listing prints and the
        // console does not.
        EXPECT_NE(run.console.find(std::string("\nRemes exchange algorithm\n") + (c.type_line + 1) + "\n\n"),
                  std::string::npos);
    }
}

TEST(Listing, DeviationRowDividesByTheWeight)
{
    // Weight 10 in the outer bands: their deviation is a tenth of the middle one's.
    const Outcome run = run_firdesign(design("bandpass32").input);
    const double delta = listed_deviation(run.listing);
    // Rebuilds the row from the listed deviation, which is the weighted error the bands share;
    // dividing by the weight gives each band's own. Weights 10, 1 and 10 turn a deviation of .02
    // into .002, .02 and .002.
    const std::string row = "  deviation      " + firdesign::fixed_field(float(delta / 10), 14, 7) +
                            firdesign::fixed_field(float(delta), 14, 7) +
                            firdesign::fixed_field(float(delta / 10), 14, 7) + "\r\n";
    EXPECT_NE(run.listing.find(row), std::string::npos) << row;
}

// After the listing, the taps are measured on the design's grid, as the
// design computed them and as "r.dat" holds them: where they miss the listed
// deviation by more than 1 %, or a tap does not fit its field, the listing
// and the console say so after the band table, the files complete; the run
// ends with status 1 where the computed taps miss by more than 10 %.
TEST(TapCheck, TapsAgainstTheListedDeviation)
{
    const std::string closing = "\n         filter specs are in the file pm.lst"
                                "\n         impulse response is in file r.dat" + stop_line;
    const std::vector<std::string> cannot = {"Single precision cannot carry this design: use --double, fewer taps,",
                                             "narrower transition bands, or bands that cover 0 to 0.5."};
    const std::vector<std::string> may_serve = {"The design may serve; for taps that reach the listing use --double,",
                                                "fewer taps or narrower transition bands."};
    const std::string unrealised = "***the taps do not realise the design***";
    const std::string missed = "***the taps miss the listed deviation by more than 1 %***";
    struct Case {
        const char* input;
        int length;
        int status;
        std::vector<std::string> finding;   // the lines after the band table; empty for a sound design
    } const cases[] = {
        {"96,1,1\n0 .2\n1\n1\n", 96, 1,
         {unrealised, "Tap  16 in r.dat is not a number that fits its field.", cannot[0], cannot[1]}},
        {"96 1 2\n0 .2 .4 .5\n1 0\n1 1\n", 96, 1,
         {unrealised, "On the design's grid the taps reach a weighted error of  .75394458E+04",
          "where the listed deviation is  .62508894E-07.", cannot[0], cannot[1]}},
        // Small deviations have no slack: 6E-8 that the taps miss by 18 times.
        {"96 1 2\n0 .2 .3 .5\n1 0\n1 1\n", 96, 1,
         {unrealised, "On the design's grid the taps reach a weighted error of  .11121755E-05",
          "where the listed deviation is  .62396587E-07.", cannot[0], cannot[1]}},
        // A failure to converge that the taps miss by 90 times.
        {"127,2,1\n.01 .45\n1\n1\n", 127, 1,
         {unrealised, "On the design's grid the taps reach a weighted error of  .45571646E-05",
          "where the listed deviation is  .50700273E-07.", cannot[0], cannot[1]}},
        // 33 % above the listing.
        {"60,1,2\n0 .1 .15 .4\n1 0\n1 1\n", 60, 1,
         {unrealised, "On the design's grid the taps reach a weighted error of  .17631053E-02",
          "where the listed deviation is  .13275861E-02.", cannot[0], cannot[1]}},
        // 8 %, 2.2 % and 2.1 % above: notes, status 0.
        {"50,1,2\n0 .1 .15 .4\n1 0\n1 1\n", 50, 0,
         {missed, "On the design's grid the taps reach a weighted error of  .36670909E-02",
          "where the listed deviation is  .33954825E-02.", may_serve[0], may_serve[1]}},
        {"61,1,2\n.1 .2 .25 .5\n0 1\n1 1\n", 61, 0,
         {missed, "On the design's grid the taps reach a weighted error of  .84641295E-03",
          "where the listed deviation is  .82828407E-03.", may_serve[0], may_serve[1]}},
        {"128,3,1\n.02 .5\n1\n1\n", 128, 0,
         {missed, "On the design's grid the taps reach a weighted error of  .92684260E-04",
          "where the listed deviation is  .90787888E-04.", may_serve[0], may_serve[1]}},
        // The computed taps reach the listing, r.dat's 7 digits miss it by 1.4 %.
        {"101,1,2\n0 .001 .05 .5\n0 1\n1 1\n", 101, 0,
         {"***the taps in r.dat miss the listed deviation by more than 1 %***",
          "Rounded to the 7 digits of r.dat the taps reach a weighted error of  .91373204E-05",
          "where the listed deviation is  .90067887E-05, which the taps as computed reach.",
          "firdesign --double writes the taps of r.dat with 17 digits."}},
        {"32,1,2\n0 .1 .15 .5\n1 0\n1 1\n", 32, 0, {}},
        // An all-pass whose deviation is 0: within the rounding of its desired value.
        {"101,1,1\n.05 .5\n1\n1\n", 101, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Outcome run = run_firdesign(c.input);
        // A finding is not a run-time stop: even with status 1 nothing goes to standard error and
        // r.dat has its full number of taps.
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(crlf_lines(run.response).size(), static_cast<size_t>(c.length));
        const std::vector<std::string> lines = crlf_lines(run.listing);
        // pm.lst: the listing as before, then the finding; the console: its
        // own pass, the finding, the closing lines.
        ASSERT_GT(lines.size(), c.finding.size());
        // Index of the first finding line, or the line count when no finding is expected. The
        // ASSERT above keeps it at 1 or more, so lines[v - 1] exists; five finding lines put the
        // table's last row sixth from the end.
        const size_t v = lines.size() - c.finding.size();
        // The band table's last row: "deviation in db", or "deviation" for types 2 and 3.
        EXPECT_TRUE(lines[v - 1].starts_with("  deviation ")) << lines[v - 1];
        // A named string: g++ 12 at -O3 warns falsely about a literal + a temporary.
        const std::string deviation = lines[v - 1].substr(1);
        std::string shown = "\n" + deviation;
        // The same texts serve both outputs: the listing puts a blank before each line, the
        // console does not. Testing the console's end with one joined string leaves no room for a
        // stray line between the table, the finding and the closing.
        for (size_t i = 0; i < c.finding.size(); ++i) {
            EXPECT_EQ(lines[v + i], " " + c.finding[i]);
            shown += "\n" + c.finding[i];
        }
        EXPECT_TRUE(run.console.ends_with(shown + closing)) << run.console;
    }
}

// Run-time stops: one line on standard error, status 1, the files keep what
// was written before the stop.
struct StopCase {
    const char* name;
    std::string input;
    std::string message;         // expected start of the error line after "firdesign: "
    const char* listing_start;   // what "pm.lst" begins with (nullptr: not checked)
    // Alters the run's directory, which has to happen after stdin.txt is written and before the
    // program starts; null when the case needs no change.
    void (*prepare)(const std::string& dir);
};

// A directory in the file's place makes opening it for writing fail whoever runs the tests; taking
// away write permission would not stop root.
void directory_for_listing(const std::string& dir) { mkdir((dir + "/pm.lst").c_str(), 0755); }
void directory_for_response(const std::string& dir) { mkdir((dir + "/r.dat").c_str(), 0755); }
// /dev/full can be opened but refuses each write with "No space left on device", so these two
// reach the writing errors rather than the opening ones.
void full_listing(const std::string& dir) { symlink("/dev/full", (dir + "/pm.lst").c_str()); }
void full_response(const std::string& dir) { symlink("/dev/full", (dir + "/r.dat").c_str()); }
// On Linux a directory can be opened for reading and only the read fails, which gives the message
// about reading the console. An input file already there has to go first, or mkdir would fail.
void directory_for_input(const std::string& dir)
{
    unlink((dir + "/stdin.txt").c_str());
    mkdir((dir + "/stdin.txt").c_str(), 0755);
}

TEST(RunTimeStop, TableOfCases)
{
    const std::string lowpass = "32 1 2\n0 .1 .15 .5\n1 0\n1 1\n";
    // message is matched as a prefix, so a case may give only its telling part. listing_start is
    // null where pm.lst itself is a directory or /dev/full and holds no text to compare. The NUL
    // case passes the length 20 because the literal would otherwise be cut at its 12th character.
    // The long token has 5000001 characters, of which the message shows the control byte and 79
    // sevens.
    const StopCase cases[] = {
        {"malformed length", "3x2 1 1\n", "malformed number \"3x2\" in the reply to \"Enter filter length", "", nullptr},
        {"real for an integer", "32.0 1 1\n", "malformed number \"32.0\"", "", nullptr},
        {"malformed edge", "32 1 2\n0 .1 x .5\n", "malformed number \"x\" in the reply to \"Enter band edges\"", "",
         nullptr},
        {"malformed weight", "32 1 2\n0 .1 .15 .5\n1 0\n1 1..\n", "malformed number \"1..\"", "", nullptr},
        {"32-bit overflow", "2147483648 1 1\n", "number out of range \"2147483648\"", "", nullptr},
        {"float overflow", "32 1 1\n0 1e39\n", "number out of range \"1e39\"", "", nullptr},
        {"empty input", "", "end of input in the reply to \"Enter filter length, type, # of bands\"", "", nullptr},
        {"end in the edges", "32 1 2\n0 .1 .15\n", "end of input in the reply to \"Enter band edges\"", "", nullptr},
        {"end in the weights", "32 1 2\n0 .1 .15 .5\n1 0\n", "end of input in the reply to \"Enter weight", "",
         nullptr},
        {"eleven bands", "32 1 11\n", "band count 11 is above the 10 bands", "", nullptr},
        {"edge far outside 0 to 0.5", "32 1 1\n0 5\n1\n1\n", "band 1: the upper edge 5 is outside 0 to 0.5", "",
         nullptr},
        {"edges out of order and outside", "128 1 2\n.5 -.5 -.5 .5\n1 0\n1 1\n",
         "band 1: the upper edge -0.5 is outside 0 to 0.5", "", nullptr},
        {"zero weight", "32 1 2\n0 .1 .15 .5\n1 0\n1 0\n", "division by zero in the deviation", "", nullptr},
        {"sloped band back at f = 0", "32 2 2\n0 .2 0 .5\n1 1\n1 1\n",
         "band 2: the lower edge 0 is not above the upper edge 0.2 of band 1", "", nullptr},
        {"deviation beyond single precision", "128,1,2\n0 .02 .132 .5\n1 0\n1 1\n",
         "the deviation has fallen to 3.3E-27, below what single precision resolves, and the exchange cannot go on: "
         "use fewer taps or narrower transition bands",
         " deviation = ", nullptr},
        {"exchange broken down", "72 1 3\n0 .054 .184 .192 .346 .5\n0 1 1\n1 10 10\n",
         "the exchange has broken down at a deviation of 4.5E+00, its interpolant beyond single precision: "
         "use fewer taps or narrower transition bands",
         " deviation = ", nullptr},
        // Only a design of zero deviation in a band of value 0 still has no level in dB.
        {"logarithm in the db row", "3 1 1\n0 .5\n0\n1\n", "logarithm of the non-positive value 0.000000",
         " deviation = ", nullptr},
        {"length above the limit", "129 1 2\n", "filter length 129 is above the 128 taps a design holds", "",
         nullptr},
        {"negative weight", "32 1 2\n0 .1 .15 .5\n1 0\n1 -.5\n",
         "band 2: the weight -0.5 is negative; a weight scales the band's error and must not be below 0", "",
         nullptr},
        {"NUL byte in a reply", std::string("32 1 2\n0 .1\0 .15 .5\n", 20),
         "a NUL byte in the reply to \"Enter band edges\": the reply is not text", "", nullptr},
        {"NUL bytes without end", std::string(100000, '\0'),
         "a NUL byte in the reply to \"Enter filter length, type, # of bands\"", "", nullptr},
        // The token echoed: its first 80 characters, control bytes as \xNN.
        {"long malformed token", "32 1 2\n0 \x01" + std::string(5000000, '7') + "\n",
         "malformed number \"\\x01" + std::string(79, '7') + "...\" in the reply to \"Enter band edges\"", "",
         nullptr},
        {"listing cannot be opened", lowpass, "cannot open pm.lst for writing: Is a directory", nullptr,
         directory_for_listing},
        {"response cannot be opened", lowpass, "cannot open r.dat for writing: Is a directory", "",
         directory_for_response},
        {"console cannot be read", lowpass, "cannot read the console: Is a directory", "", directory_for_input},
        {"listing cannot be written", lowpass, "cannot write pm.lst: No space left on device", nullptr, full_listing},
        {"response cannot be written", lowpass, "cannot write r.dat: No space left on device", " deviation = ",
         full_response},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = run_firdesign(c.input, c.prepare);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.errors.starts_with(std::string("firdesign: ") + c.message)) << run.errors;
        // The first newline being the last character proves that the message is one line and is
        // ended.
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line";
        EXPECT_TRUE(run.console.ends_with("\n"));
        EXPECT_EQ(run.console.find("Stop - Program terminated."), std::string::npos);
        if (c.listing_start) {
            EXPECT_TRUE(run.listing.starts_with(c.listing_start)) << run.listing;
        }
    }
}

// Bands the design cannot be made from are refused before the exchange
// starts: one line naming the band and the rule, status 1, nothing in the
// files. Edges are checked as soon as they are typed.
TEST(RunTimeStop, BandsRefusedBeforeTheExchange)
{
    // The two consoles a refusal can leave: right after the edges, or after values and weights as
    // well. Both strings must live through the loop, because each Case holds only a reference to
    // one of them.
    const std::string after_edges = first_prompt + "\n  Enter band edges\n";
    const std::string after_all = first_prompt + band_prompts + "\n";
    // The grid counts follow from the design step .5 / (16 r). With 32 taps r is 16 and the step
    // .001953, so the band .3 to .31 spans 5.12 steps and has 6 points, while the r + 1 = 17
    // extrema need a point each.
    struct Case {
        const char* input;
        const char* message;
        const std::string& console;
    } const cases[] = {
        {"32,1,2\n0 .1 .5 .15\n1 0\n1 1\n",
         "band 2: the upper edge 0.15 is below the lower edge 0.5; a band's edges must not decrease", after_edges},
        {"32,1,2\n0 .2 .1 .5\n1 0\n1 1\n", "band 2: the lower edge 0.1 is not above the upper edge 0.2 of band 1",
         after_edges},
        {"32,1,2\n0 .2 .2 .5\n1 0\n1 1\n", "band 2: the lower edge 0.2 is not above the upper edge 0.2 of band 1",
         after_edges},
        {"32,1,2\n0 .1 .15 .51\n1 0\n1 1\n", "band 2: the upper edge 0.51 is outside 0 to 0.5", after_edges},
        {"32,1,1\n.5 .5\n1\n1\n",
         "band 1 has no width (0.5 to 0.5), and the bands give 0 grid points where a 32-tap filter needs 17; "
         "widen the bands",
         after_all},
        {"32,1,1\n.3 .31\n1\n1\n", "the bands are too narrow: they give 6 grid points where a 32-tap filter needs 17",
         after_all},
        {"31,3,1\n0 0\n1\n1\n",
         "band 1 holds only f = 0, where the response of a Hilbert transformer is always 0; "
         "give the band an upper edge above 0",
         after_all},
        {"32,2,1\n0 0\n1\n1\n", "band 1 holds only f = 0, where the response of a differentiator is always 0",
         after_all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Outcome run = run_firdesign(c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.errors.starts_with(std::string("firdesign: ") + c.message)) << run.errors;
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line";
        EXPECT_EQ(run.console, c.console);
        EXPECT_TRUE(run.listing_exists);
        EXPECT_EQ(run.listing, "");
        EXPECT_EQ(run.response, "");
    }
}

TEST(RunTimeStop, OutputFilesAreOpenedBeforeThePrompt)
{
    const Outcome run = run_firdesign("32 1 2\n0 .1 .15 .5\n1 0\n1 1\n", directory_for_listing);
    // The lone newline comes without any prompt, so pm.lst was tried before the dialogue began.
    EXPECT_EQ(run.console, "\n");
}

TEST(RunTimeStop, WhatWasWrittenIsKept)
{
    // The db row fails after the impulse response: "r.dat" is complete and
    // the listing holds everything up to the failing row.
    const Outcome run = run_firdesign("3 1 1\n0 .5\n0\n1\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(crlf_lines(run.response).size(), 3u);
    const std::vector<std::string> lines = crlf_lines(run.listing);
    EXPECT_TRUE(lines.back().starts_with("  deviation      ")) << lines.back();

    // A full "r.dat": the listing keeps the deviation lines and the taps.
    const Outcome full = run_firdesign("32 1 2\n0 .1 .15 .5\n1 0\n1 1\n", full_response);
    EXPECT_EQ(full.status, 1);
    // h(16) is the last tap line of a 32-tap filter, so the failure of r.dat did not cut the
    // listing's taps short.
    EXPECT_NE(full.listing.find("             h(16) = "), std::string::npos);
}

// A standard descriptor closed at start is opened on /dev/null, so the output
// files never take its number: the console is not written into "pm.lst", nor
// read from it, and a stop message does not land in a file.
TEST(StandardDescriptors, ClosedOnesAreNotTakenByTheFiles)
{
    const std::string lowpass = design("lowpass32").input;
    const std::string db_stop = "3 1 1\n0 .5\n0\n1\n";
    const std::string no_input_stop = "firdesign: end of input in the reply to \"Enter filter length, type, # of bands\"\n";
    // Closing 1 loses the console but not the design. Closing 0 makes the first request meet the
    // end of input, as /dev/null is empty. With 2 closed the message goes nowhere, so errors is
    // empty in spite of status 1; with all three closed the stop at the first prompt is silent
    // too.
    struct Case {
        std::vector<int> closed;
        std::string input;
        int status;
        std::string errors;
    } const cases[] = {
        {{1}, lowpass, 0, ""},
        {{0}, lowpass, 1, no_input_stop},
        {{2}, db_stop, 1, ""},
        {{0, 1, 2}, lowpass, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.closed));
        const Outcome run = run_firdesign(c.input, {}, c.closed);
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_EQ(run.errors, c.errors);
        // open returns the lowest free number, so a file opened while 0, 1 or 2 is free would take
        // the place of a standard stream. A prompt or stop message found in a file would show
        // that.
        EXPECT_EQ(run.listing.find("Enter"), std::string::npos) << run.listing;
        EXPECT_EQ(run.listing.find("firdesign:"), std::string::npos) << run.listing;
        EXPECT_EQ(run.response.find("firdesign:"), std::string::npos) << run.response;
        if (c.input == lowpass && c.status == 0) {
            EXPECT_EQ(run.listing, golden("lowpass32", "pm.lst"));
            EXPECT_EQ(run.response, golden("lowpass32", "r.dat"));
        }
        if (c.input == db_stop) {
            EXPECT_TRUE(run.listing.starts_with(" deviation = ")) << run.listing;
            EXPECT_EQ(crlf_lines(run.response).size(), 3u);
        }
        // With standard input closed the dialogue ends at its first request, so both files stay
        // empty.
        if (c.status == 1 && c.input == lowpass) {
            EXPECT_EQ(run.listing, "");
            EXPECT_EQ(run.response, "");
        }
    }
}

}  // namespace
}  // namespace firtest
