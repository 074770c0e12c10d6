#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "design.h"

namespace firdesign {
namespace {

// An interpolant through r + 1 points of a known cosine series of r terms
// is that series; recovery must give back its coefficients.
struct RecoveryCase {
    const char* name;
    float first, last;            // grid ends, cycles/sample
    std::vector<double> series;   // coef[1..r]
};

// 32-bit coefficients; the conversion from the stretched variable amplifies
// their rounding a little.
constexpr double coef_tolerance = 1e-5;

TEST(RecoverCoefficients, KnownSeriesComesBack)
{
    const RecoveryCase cases[] = {
        {"direct, constant", 0, .5f, {0.75, 0, 0, 0, 0, 0, 0, 0}},
        {"direct", .005f, .495f, {0.3, -0.2, 0.1, 0.05, -0.02, 0.01, 0.004, -0.002}},
        {"direct, r = 3 on a narrow grid", .1f, .3f, {0.5, 0.25, -0.125}},
        {"direct, r = 2", .1f, .3f, {0.5, 0.25}},
        {"mapped, both ends", .05f, .45f, {0.3, -0.2, 0.1, 0.05, -0.02, 0.01, 0.004, -0.002}},
        {"mapped, upper end", 0, .3f, {0.3, -0.2, 0.1, 0.05, -0.02, 0.01}},
        {"mapped, lower end", .2f, .5f, {0.1, 0.2, -0.3, 0.1, 0.05}},
    };
    for (const RecoveryCase& c : cases) {
        SCOPED_TRACE(c.name);
        DesignProblem pb;
        pb.two_pi = 8 * std::atan(1.0);
        const int32_t r = static_cast<int32_t>(c.series.size());
        pb.term_count = r;
        pb.grid_count = 2;
        pb.grid[1] = c.first;
        pb.grid[2] = c.last;
        auto series = [&](double x) {
            double sum = 0;
            for (int32_t k = 1; k <= r; ++k) sum += c.series[k - 1] * std::cos((k - 1) * std::acos(x));
            return sum;
        };
        // Abscissae decrease with their index, spread over the grid's range.
        for (int32_t j = 1; j <= r + 1; ++j) {
            const double f = c.first + (c.last - c.first) * (j - 1) / r;
            pb.abscissa[j] = std::cos(pb.two_pi * f);
            pb.ordinate[j] = series(pb.abscissa[j]);
        }
        const int32_t stride = (r - 1) / 15 + 1;
        for (int32_t j = 1; j <= r + 1; ++j) pb.bary_weight[j] = bary_coef(pb, j, r + 1, stride);

        recover_coefficients(pb);
        for (int32_t k = 1; k <= r; ++k) EXPECT_NEAR(pb.coef[k], c.series[k - 1], coef_tolerance) << "coef " << k;
        EXPECT_EQ(pb.grid[1], c.first);
        if (r <= 3) {
            EXPECT_EQ(pb.coef[r + 1], 0.0f);
            EXPECT_EQ(pb.coef[r + 2], 0.0f);
        }
    }
}

}  // namespace
}  // namespace firdesign
