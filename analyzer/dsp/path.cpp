// Choice of code path by the processor's features.
#include "dsp/detail.h"

namespace tarvo {

bool canrun(int16_t path) {
    if (path == kPathAuto || path == kPathScalar) return true;
    return false;
}

namespace detail {

int16_t pathof(const Dsp& d) {
    (void)d;
    return kPathScalar;
}

// No vector code yet: the scalar kernels stand in.
void rfftav(Dsp& d, int16_t* block) { rfftsc(d, block); }
void pwrav(Dsp& d, int16_t* block) { pwrsc(d, block); }

}  // namespace detail
}  // namespace tarvo
