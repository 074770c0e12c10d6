// The dense frequency grid, the reformulation for the four symmetry cases and
// the starting extremal set.
#include <cmath>
#include <string>

#include "design.h"

namespace firdesign {

float desired_at(const DesignRequest& rq, float f, int32_t b)
{
    if (rq.filter_type == 2) return f32(double(rq.band_value[b]) * f);
    return rq.band_value[b];
}

float weight_at(const DesignRequest& rq, float f, int32_t b)
{
    if (rq.filter_type == 2 && !(rq.band_value[b] < 0.0001f)) {
        // A sloped band whose grid holds f = 0 has no finite weight there.
        std::string what = "the weight of band " + std::to_string(b) + " at f = 0";
        return f32(checked_div(rq.band_weight[b], f, what.c_str()));
    }
    return rq.band_weight[b];
}

void derive(DesignRequest& rq, DesignProblem& pb)
{
    rq.antisymmetric = rq.filter_type != 1;
    rq.odd_length = rq.filter_length % 2;
    pb.term_count = rq.filter_length / 2;
    if (rq.odd_length == 1 && !rq.antisymmetric) pb.term_count += 1;
    rq.grid_step = f32(0.5 / (double(grid_density) * pb.term_count));
}

int32_t walk_grid(const DesignRequest& rq, DesignProblem* pb)
{
    const float step = rq.grid_step;
    // next: the frequency the walk puts into slot j, the grid[j] of the
    // algorithm before it is stored.
    float next = rq.band_edge[1];
    if (rq.antisymmetric && rq.band_edge[1] < step) next = step;
    int32_t j = 1;
    int32_t e = 1;
    for (int32_t b = 1; b <= rq.band_count; ++b, e += 2) {
        const float upper = rq.band_edge[e + 1];
        if (b > 1) next = rq.band_edge[e];
        do {
            if (j > max_grid) return max_grid + 1;
            const float f = next;
            if (pb) {
                pb->grid[j] = f;
                pb->grid_desired[j] = desired_at(rq, f, b);
                pb->grid_weight[j] = weight_at(rq, f, b);
            }
            ++j;
            next = f32(double(f) + step);
        } while (next <= upper);
        // The last point written moves onto the band's upper edge.
        if (pb) {
            pb->grid[j - 1] = upper;
            pb->grid_desired[j - 1] = desired_at(rq, upper, b);
            pb->grid_weight[j - 1] = weight_at(rq, upper, b);
        }
    }
    return j - 1;
}

void build_grid(const DesignRequest& rq, DesignProblem& pb)
{
    pb.grid_count = walk_grid(rq, &pb);
    // Type 1 with even N and types 2, 3 with odd N have a zero at f = 0.5.
    if (rq.antisymmetric == (rq.odd_length == 1) &&
        double(pb.grid[pb.grid_count]) > 0.5 - double(rq.grid_step)) {
        pb.grid_count -= 1;
    }
}

void reformulate(const DesignRequest& rq, DesignProblem& pb)
{
    if (!rq.antisymmetric && rq.odd_length == 1) return;
    const double pi = pb.two_pi / 2;
    for (int32_t j = 1; j <= pb.grid_count; ++j) {
        const double f = pb.grid[j];
        float c;
        if (!rq.antisymmetric) c = f32(std::cos(pi * f));
        else if (rq.odd_length == 1) c = f32(std::sin(pb.two_pi * f));
        else c = f32(std::sin(pi * f));
        pb.grid_desired[j] = f32(checked_div(pb.grid_desired[j], c, "the reformulated desired value"));
        pb.grid_weight[j] = f32(double(pb.grid_weight[j]) * c);
    }
}

void starting_extremals(DesignProblem& pb)
{
    const int32_t r = pb.term_count;
    const float step = f32(double(float(pb.grid_count - 1)) / float(r));
    for (int32_t j = 1; j <= r; ++j) {
        pb.ext_index[j] = static_cast<int32_t>(double(j - 1) * step + 1.0);
    }
    pb.ext_index[r + 1] = pb.grid_count;
}

}  // namespace firdesign
