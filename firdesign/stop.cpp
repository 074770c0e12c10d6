#include "stop.h"

#include <cstdio>
#include <cstdlib>

namespace firdesign {

void (*stop_hook)(int status) = nullptr;

void run_time_stop(const std::string& message)
{
    // Console records leave the cursor after their text; end that line first.
    std::fputc('\n', stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "firdesign: %s\n", message.c_str());
    if (stop_hook != nullptr) stop_hook(1);
    std::exit(1);
}

}  // namespace firdesign
