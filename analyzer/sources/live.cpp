#include "sources/live.h"

namespace tarvo {

int16_t adcsig(Board& b, int16_t n, int16_t* buf) {
    if (n > 1024) return 1;
    if (n == -1) {
        b.divsr = static_cast<uint16_t>(buf[0]);
        return 0;
    }
    // No board memory answers at D000h: the test fails on every call, so
    // a call never waits on a board that is not there.
    b.init = true;
    return 2;
}

void usrsig(int16_t intno, int16_t n, void* ptr, int16_t* status) {
    (void)intno;
    (void)n;
    (void)ptr;
    *status = -1;  // no handler carries the driver's signature
}

}  // namespace tarvo
