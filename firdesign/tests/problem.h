// A request filled in as the dialogue would, for tests that drive the
// designer's stages directly.
#pragma once

#include <cmath>
#include <vector>

#include "design.h"

namespace firtest {

inline firdesign::DesignRequest request(int length, int type, const std::vector<float>& edges,
                                        const std::vector<float>& values, const std::vector<float>& weights)
{
    firdesign::DesignRequest rq;
    rq.filter_length = length;
    rq.filter_type = type;
    rq.band_count = static_cast<int32_t>(values.size());
    for (size_t i = 0; i < edges.size(); ++i) rq.band_edge[static_cast<int32_t>(i) + 1] = edges[i];
    for (size_t b = 0; b < values.size(); ++b) {
        rq.band_value[static_cast<int32_t>(b) + 1] = values[b];
        rq.band_weight[static_cast<int32_t>(b) + 1] = weights[b];
    }
    return rq;
}

// Derives the request and builds the grid, not yet reformulated.
inline void grid_of(firdesign::DesignRequest& rq, firdesign::DesignProblem& pb)
{
    pb.two_pi = 8.0 * std::atan(1.0);
    firdesign::derive(rq, pb);
    firdesign::build_grid(rq, pb);
}

}  // namespace firtest
