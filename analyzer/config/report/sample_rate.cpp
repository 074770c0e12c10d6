/*
 * Lets a rate within the limits through and trades any other for a limit, returned only after the
 * console pause ends.
 */
#include "config/report/sample_rate.h"

#include <cstdio>
#include <string>

#include "config/report/console_pause.h"
#include "platform/pc.h"

namespace tarvo {

int32_t srlim(Pc& pc, double rate, std::string_view note, std::string_view typed) {
    if (rate >= ratmin && rate <= ratmax) return static_cast<int32_t>(rate);
    const int32_t to = rate < ratmin ? ratmin : ratmax;
    char num[32];
    // Ten significant digits keep 1000000.5 distinct from the limit; the default six would print
    // 1e+06.
    std::snprintf(num, sizeof num, "%.10g", rate);
    conpau(pc,
           "?sample rate " + (typed.empty() ? std::string(num) : shown(typed)) + " is outside 1..1000000 samples/s; " +
               std::to_string(to) + " is used",
           note);
    return to;
}

}  // namespace tarvo
