// What board_latency reads of the machine: when the frame was presented
// and when the block it shows was complete.
#include <chrono>

#include "platform/machine/bus/machine.h"

// Milliseconds from the last sample of the newest block entering the
// board to the start of the first present that showed it (headless: to
// now, the frame's end).
double brdlag(tarvo::Pc& pc) {
    const auto lag = pc.win ? pc.lag : std::chrono::steady_clock::now() - pc.brd.filled;
    return std::chrono::duration<double, std::milli>(lag).count();
}

bool haswin(const tarvo::Pc& pc) { return pc.win != nullptr; }
