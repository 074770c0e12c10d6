#include "stop.h"

#include <cstdio>
#include <cstdlib>

namespace firdesign {

void run_time_stop(const std::string& message)
{
    // Console records leave the cursor after their text; end that line first.
    std::fputc('\n', stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "firdesign: %s\n", message.c_str());
    std::exit(1);
}

}  // namespace firdesign
