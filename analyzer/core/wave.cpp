#include "core/wave.h"

#include <cmath>

namespace tarvo {

namespace {
constexpr int wavlen = 1024;  // samples per block
constexpr int trgend = 512;   // the trigger is looked for this far
constexpr int16_t centre = 200, trglvl = 100, hmax = 400;
}  // namespace

void wavcnv(int16_t b[1024], int16_t& start) {
    for (int i = 0; i < wavlen; ++i) {
        const int h = b[i] / 90 + centre;
        b[i] = static_cast<int16_t>(h < 0 ? 0 : (h > hmax ? hmax : h));
    }
    start = 0;
    for (int i = 0; i < trgend; ++i) {
        if (b[i] < trglvl && b[i + 1] < trglvl && b[i + 2] > trglvl && b[i + 3] > trglvl) {
            start = static_cast<int16_t>(i);
            return;
        }
    }
}

void relcnv(const float r[1024], int16_t b[1024], float& peak, int16_t& start) {
    peak = 0.0f;
    for (int i = 0; i < wavlen; ++i) peak = std::fmax(peak, std::fabs(r[i]));
    for (int i = 0; i < wavlen; ++i) {
        const double h = peak > 0.0f ? r[i] * 100.0 / peak + centre : centre;
        // A value that is not a number (inf / inf) is drawn on the centre line.
        b[i] = std::isfinite(h) ? static_cast<int16_t>(h) : centre;
    }
    start = 0;
}

}  // namespace tarvo
