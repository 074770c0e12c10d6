#include "sources/source.h"

#include <cstdio>

#include "sources/conpau.h"

#include "platform/pc.h"

namespace tarvo {

void getsig(Sources& src, Pc& pc, Video& v, int16_t jsrc, int16_t n, int16_t* samples,
            float* reals) {
    (void)reals;
    switch (jsrc) {
    case 1:
        demsig(src.demo, pc, v, n, samples);
        return;
    default: {
        char line[16];
        std::snprintf(line, sizeof line, "jsrc=%4d\n", jsrc);
        conout(pc, line);
        conpau(pc, "?getsig: bad signal source");
        demsig(src.demo, pc, v, n, samples);
        return;
    }
    }
}

void setsig(Sources& src, Pc& pc, int16_t jsrc, int32_t srate) {
    (void)src;
    (void)srate;
    switch (jsrc) {
    case 1:
    case 3:
    case 4:
        return;  // the file sources are opened by the dialogue or the command line
    default:
        conpau(pc, "?setsig: bad signal source");
        return;
    }
}

}  // namespace tarvo
