// Compiled with -O3 -march=native -ffast-math so that the loop vectorises,
// log10 included (the C library's vector maths).
#include "dsp_peer.h"

#include <cmath>

void peerlog(const float* __restrict bins_ri, int bins, float* __restrict out) {
    for (int k = 0; k < bins; ++k) {
        const float re = bins_ri[2 * k], im = bins_ri[2 * k + 1];
        out[k] = std::log10(re * re + im * im);
    }
}
