/*
 * Tests the exchange from its arithmetic up to a whole run. The barycentric weights and the
 * interpolant are checked on hand-filled problems, against a direct product and a known
 * polynomial. A 32-tap lowpass then goes through grid, reformulation, starting extremals and
 * exchange in that order, each step using what the one before left in the problem. Sinks backed by
 * memory catch the lines written on the way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "fields.h"
#include "problem.h"
#include "run_program.h"

namespace firdesign {
namespace {

// A sink writing into memory, for the lines the exchange writes.
struct MemorySink {
    char* data = nullptr;
    size_t size = 0;
    Sink sink;

    // open_memstream keeps the addresses of data and size and updates both when the stream is
    // flushed or closed, so they must live as long as the stream.
    explicit MemorySink(bool console) { sink = Sink{open_memstream(&data, &size), "memory", console}; }
    ~MemorySink()
    {
        // Closing comes first because it flushes and may still move the buffer; the buffer then
        // belongs to the caller, who frees it.
        std::fclose(sink.file);
        std::free(data);
    }
    std::string text()
    {
        // Without the flush, data and size could lag behind what was written.
        std::fflush(sink.file);
        return std::string(data, size);
    }
};

size_t count_of(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The stride changes the order in which the factors are taken, not which ones, so the weight times
// the direct product must be 1 for each stride.
TEST(BaryCoef, EveryStrideTakesEveryFactor)
{
    DesignProblem pb;
    const int32_t n = 21;
    // The angles run past pi, up to 6.09, but no two cosines coincide: that would need i + j = 2
    // pi / 0.29, about 21.67.
    for (int32_t i = 1; i <= n; ++i) pb.abscissa[i] = std::cos(0.29 * i);
    for (int32_t m = 1; m <= 5; ++m) {
        for (int32_t k : {1, 7, n}) {
            SCOPED_TRACE("stride " + std::to_string(m) + ", abscissa " + std::to_string(k));
            double product = 1;
            for (int32_t i = 1; i <= n; ++i) {
                if (i != k) product *= 2 * (pb.abscissa[k] - pb.abscissa[i]);
            }
            EXPECT_NEAR(bary_coef(pb, k, n, m) * product, 1.0, 1e-12);
        }
    }
}

TEST(InterpAt, ReproducesAPolynomialOfLowerDegree)
{
    DesignProblem pb;
    pb.two_pi = 8 * std::atan(1.0);
    // Nine points fix a polynomial of degree 8, so the interpolant must equal poly everywhere.
    const int32_t n = 9;
    auto poly = [](double x) { return 0.5 - 2 * x + 3 * x * x * x - x * x * x * x * x * x * x * x; };
    for (int32_t i = 1; i <= n; ++i) {
        pb.abscissa[i] = std::cos(pb.two_pi * 0.05 * i);
        pb.ordinate[i] = poly(pb.abscissa[i]);
    }
    // Each weight depends on the whole set of abscissas, hence a second loop after they are
    // filled.
    for (int32_t i = 1; i <= n; ++i) pb.bary_weight[i] = bary_coef(pb, i, n, 1);
    // 0.3f lies about 1.2e-8 from the sixth abscissa's frequency, 0.05 * 6, so this point also
    // tries the interpolant right beside an abscissa.
    for (float f : {0.0f, 0.013f, 0.11f, 0.3f, 0.5f}) {
        pb.grid[1] = f;
        EXPECT_NEAR(interp_at(pb, 1, n), poly(std::cos(pb.two_pi * f)), 1e-9) << f;
    }
}

TEST(InterpAtDeathTest, PointOnAnAbscissaIsARunTimeStop)
{
    DesignProblem pb;
    pb.two_pi = 8 * std::atan(1.0);
    pb.grid[1] = 0.125f;
    // The same expression as for the grid point gives the same double, so their difference is
    // exactly 0.
    pb.abscissa[1] = std::cos(pb.two_pi * 0.125f);
    pb.abscissa[2] = -0.5;
    pb.bary_weight[1] = 1;
    pb.bary_weight[2] = -1;
    EXPECT_EXIT(interp_at(pb, 1, 2), ::testing::ExitedWithCode(1), "division by zero in the interpolant");
}

TEST(Exchange, OneDeviationLinePerIterationOnBothSinks)
{
    DesignRequest rq = firtest::request(32, 1, {0, .1f, .15f, .5f}, {1, 0}, {1, 1});
    DesignProblem pb;
    firtest::grid_of(rq, pb);
    reformulate(rq, pb);
    starting_extremals(pb);
    MemorySink listing(false);
    MemorySink console(true);
    DesignRun run;
    run.listing_dest = &listing.sink;
    exchange(pb, run, console.sink);

    const std::vector<std::string> lines = firtest::crlf_lines(listing.text());
    ASSERT_EQ(static_cast<int32_t>(lines.size()), run.iteration_count);   // converged: no report
    EXPECT_EQ(count_of(console.text(), "\ndeviation = "), lines.size());
    // The prefix is 13 characters long and the 12-wide number after it starts with a blank, which
    // puts a minus sign at index 14.
    for (const std::string& line : lines) EXPECT_TRUE(line.starts_with(" deviation = ")) << line;
    // The first deviation of this design is printed negative; the one kept is the magnitude.
    EXPECT_EQ(lines.front()[13 + 1], '-');
    EXPECT_GE(pb.deviation, 0);
    EXPECT_EQ(lines.back(), " deviation = " + fixed_field(pb.deviation, 12, 9));
    // The sentinel past the 17 extremals and the extremal set itself.
    EXPECT_EQ(pb.ext_index[18], 232);
    // Strictly rising indices mean that no grid point serves twice. The sentinel is the grid count
    // plus one, 231 + 1 = 232.
    for (int32_t j = 2; j <= 17; ++j) EXPECT_LT(pb.ext_index[j - 1], pb.ext_index[j]);
}

TEST(Exchange, NoConvergenceReport)
{
    MemorySink listing(false);
    DesignRun run;
    run.listing_dest = &listing.sink;
    run.iteration_count = 7;
    report_no_convergence(run);
    EXPECT_EQ(listing.text(),
              " ***failure to converge***\r\n"
              " Probable cause is machine rounding error\r\n"
              " # iterations =     7\r\n"
              " If # iterations exceeds 3, design may be ok, but should be checked.\r\n");
}

}  // namespace
}  // namespace firdesign
