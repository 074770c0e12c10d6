#include "sources/live.h"

namespace tarvo {

void usrsig(int16_t intno, int16_t n, void* ptr, int16_t* status) {
    (void)intno;
    (void)n;
    (void)ptr;
    *status = -1;  // no handler carries the driver's signature
}

}  // namespace tarvo
