#include "sources/select.h"

namespace tarvo {

// Placeholder until the dialogue is written: keeps the current source.
bool selsrc(Sources& src, Pc& pc, int16_t& jsrc, int16_t& javg, int32_t& srate) {
    (void)src;
    (void)pc;
    (void)jsrc;
    (void)javg;
    (void)srate;
    return true;
}

}  // namespace tarvo
