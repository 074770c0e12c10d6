// Source 5 (a user-supplied driver) as this machine has it: no driver is
// installed. The acquisition of a frame then delivers a block of zeros.
#pragma once

#include <cstdint>

namespace tarvo {

// One probe of the driver on software interrupt intno and at most one
// call: n = -1 the set-up with the sample rate at ptr, n = 1..1024 a
// block of n samples into ptr. *status: 0 called, -1 no driver there.
void usrsig(int16_t intno, int16_t n, void* ptr, int16_t* status);

}  // namespace tarvo
