#include "config/report/sample_rate.h"

#include <cstdio>

#include "config/report/console_pause.h"

namespace tarvo {

int32_t srlim(Pc& pc, double rate, std::string_view note) {
    if (rate >= ratmin && rate <= ratmax) return static_cast<int32_t>(rate);
    const int32_t to = rate < ratmin ? ratmin : ratmax;
    char msg[96];
    std::snprintf(msg, sizeof msg, "?sample rate %.10g is outside 1..1000000 samples/s; %ld is used", rate,
                  static_cast<long>(to));
    conpau(pc, msg, note);
    return to;
}

}  // namespace tarvo
