// Sources 2 (the A/D board) and 5 (a user-supplied driver) as this
// machine has them: no board answers the presence test and no driver is
// installed. The acquisition of a frame then delivers a block of zeros.
#pragma once

#include <cstdint>

namespace tarvo {

// The board driver's state.
struct Board {
    uint16_t divsr = 1042;  // timer divisor: 6250000 / divsr samples per second
    bool init = false;      // the presence test has run
};

// n = -1: set-up, the divisor taken from buf[0] (status 0). n = 1..1024:
// one block into buf[0..n-1]; status 2 while no board answers the
// presence test, and buf is left alone. n > 1024: status 1.
int16_t adcsig(Board& b, int16_t n, int16_t* buf);

// One probe of the driver on software interrupt intno and at most one
// call: n = -1 the set-up with the sample rate at ptr, n = 1..1024 a
// block of n samples into ptr. *status: 0 called, -1 no driver there.
void usrsig(int16_t intno, int16_t n, void* ptr, int16_t* status);

}  // namespace tarvo
