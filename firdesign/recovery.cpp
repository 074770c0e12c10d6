// Coefficient recovery: samples of the interpolant, an inverse cosine
// transform of length 2r - 1, and, when the grid does not span 0 to 0.5, the
// conversion of the series from the stretched variable back to cos(2 pi f).
#include <cmath>

#include "design.h"

namespace firdesign {

template <typename Real>
void recover_coefficients(BasicProblem<Real>& pb)
{
    const int32_t r = pb.term_count;
    const Real tolerance = Precision<Real>::sample_tolerance;
    const Real saved_first = pb.grid[1];
    pb.abscissa[r + 2] = -2.0;         // below every cosine: ends the scan of step 3
    const Real sample_count = Real(2 * r - 1);
    const Real step = Real(1.0 / sample_count);

    const bool direct_mode = (pb.grid[1] < Real(0.01f) && pb.grid[pb.grid_count] > Real(0.49f)) || r <= 3;
    // t = map_scale x + map_offset sends the grid's x range onto [-1, 1].
    Real map_scale = 0;
    Real map_offset = 0;
    if (!direct_mode) {
        const double c1 = std::cos(pb.two_pi * pb.grid[1]);
        const double c2 = std::cos(pb.two_pi * pb.grid[pb.grid_count]);
        map_scale = Real(checked_div(2.0, c1 - c2, "the frequency map (grid of one frequency)"));
        map_offset = Real(-(c1 + c2) / (c1 - c2));
    }

    Vec<double, max_slots> a{};
    int32_t l = 1;
    for (int32_t j = 1; j <= r; ++j) {
        Real f = Real(double(j - 1) * step);
        Real x = Real(std::cos(pb.two_pi * f));
        if (!direct_mode) {
            x = Real((double(x) - map_offset) / map_scale);
            // The ends of the grid map onto x = +-1, which the rounding of
            // the map may carry just beyond: that is sin = 0.
            double sine_squared = 1.0 - double(x) * x;
            if (sine_squared < 0 && sine_squared > -4 * Precision<Real>::resolution) sine_squared = 0;
            if (sine_squared < 0) {
                run_time_stop("square root of a negative value in the coefficient recovery");
            }
            const Real sine = Real(std::sqrt(sine_squared));
            f = Real(std::atan2(double(sine), double(x)) / pb.two_pi);
        }
        double value;
        for (;;) {
            const Real e = Real(pb.abscissa[l]);
            if (x > e) {
                if (double(x) - e < tolerance) {
                    value = pb.ordinate[l];
                } else {
                    pb.grid[1] = f;
                    value = interp_at(pb, 1, r + 1);
                }
                break;
            }
            if (double(e) - x < tolerance) {
                value = pb.ordinate[l];
                break;
            }
            l += 1;
        }
        a[j] = value;
        if (l > 1) l -= 1;
    }
    pb.grid[1] = saved_first;

    const double delta = pb.two_pi / sample_count;
    for (int32_t j = 1; j <= r; ++j) {
        double t = 0;
        for (int32_t k = 1; k <= r - 1; ++k) t += a[k + 1] * std::cos(double(j - 1) * delta * k);
        pb.coef[j] = Real(2.0 * t + a[1]);
    }
    for (int32_t j = 2; j <= r; ++j) pb.coef[j] = Real(2.0 * pb.coef[j] / sample_count);
    pb.coef[1] = Real(double(pb.coef[1]) / sample_count);

    if (!direct_mode) {
        // Clenshaw's scheme from the highest coefficient down rewrites
        // sum coef[k] T(k-1, A x + B) as sum p[k] T(k-1, x); q carries the
        // previous stage, and A, B are halved for the lowest term.
        auto& c = pb.coef;
        const int32_t m = r - 1;
        Real A = map_scale;
        Real B = map_offset;
        Vec<double, 65> p{};
        Vec<double, 65> q{};
        p[1] = 2.0 * c[r] * B + c[m];
        p[2] = 2.0 * A * c[r];
        q[1] = double(c[r - 2]) - c[r];
        for (int32_t j = 2; j <= m; ++j) {
            if (j == m) {
                A = A / 2;
                B = B / 2;
            }
            p[j + 1] = 0;
            for (int32_t k = 1; k <= j; ++k) {
                a[k] = p[k];
                p[k] = 2.0 * B * a[k];
            }
            p[2] = p[2] + 2.0 * A * a[1];
            for (int32_t k = 1; k <= j - 1; ++k) p[k] = p[k] + q[k] + A * a[k + 1];
            for (int32_t k = 3; k <= j + 1; ++k) p[k] = p[k] + A * a[k - 1];
            if (j != m) {
                for (int32_t k = 1; k <= j; ++k) q[k] = -a[k];
                q[1] = q[1] + c[r - 1 - j];
            }
        }
        for (int32_t j = 1; j <= r; ++j) c[j] = Real(p[j]);
    }
    if (r <= 3) {
        pb.coef[r + 1] = 0;
        pb.coef[r + 2] = 0;
    }
}

template void recover_coefficients(BasicProblem<float>&);
template void recover_coefficients(BasicProblem<double>&);

}  // namespace firdesign
