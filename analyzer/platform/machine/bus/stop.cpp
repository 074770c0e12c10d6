// Every end of the program.
#include <cstdlib>

#include "platform/machine/bus/machine.h"

namespace tarvo {

void pcexit(Pc& pc, int status) {
    if (pc.cfg.stop != nullptr) pc.cfg.stop(status);
    std::exit(status);
}

}  // namespace tarvo
