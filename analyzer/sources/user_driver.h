// Source 5: a user-supplied driver reached through a software interrupt.
#pragma once

#include <cstdint>

namespace tarvo {

struct Pc;

// One probe of the driver on software interrupt intno and at most one
// call. The driver is there when the two words at offsets 3 and 5 of the
// handler that vector intno points at are both 0FAFAh. n = -1: the set-up
// call, ptr the 32-bit sample rate; n = 1..1024: an acquisition of n
// samples into ptr (int16_t). The driver works on a copy in the machine's
// memory, so that it reaches nothing of the caller beyond what it is
// given. *status: 0 the driver was called, -1 no driver there (intno 0,
// which is not probed, or a vector outside 1..255 too) or n outside
// -1, 1..1024; no call is made then and ptr is left alone.
void usrsig(Pc& pc, int16_t intno, int16_t n, void* ptr, int16_t* status);

}  // namespace tarvo
