// The stop of a start-up error that leaves the screen untouched.
#include <cstdio>

#include "platform/input/bios/poll.h"
#include "platform/machine/bus/machine.h"
#include "platform/presentation/console/console.h"

namespace tarvo {

void constop(Pc& pc, std::string_view lines) {
    conout(pc, lines);
    if (pc.win) {
        // Also on standard error for the terminal that started the
        // window, which keeps the text until a key or its closing.
        std::fwrite(lines.data(), 1, lines.size(), stderr);
        std::fflush(stderr);
        pcprompt(pc, "the start-up's message waits for a key");
        Regs r;
        r.ax = 0x0000;
        int86(pc, 0x16, r);
    }
    pcexit(pc, 1);
}

}  // namespace tarvo
