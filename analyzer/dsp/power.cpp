// Power per bin, three-frame history and the shift-and-table log height.
#include <cstring>

#include "dsp/detail.h"

namespace tarvo {

void fftavg(Dsp& d, int16_t flag) {
    d.avg = flag;
    std::memset(d.hist, 0, sizeof d.hist);
}

void pwrlog(Dsp& d, int16_t* block) {
    const int16_t path = detail::pathof(d);
    if (path == kPathAvx512)
        detail::pwr512(d, block);
    else if (path == kPathAvx2)
        detail::pwrav(d, block);
    else
        detail::pwrsc(d, block);
}

namespace detail {

void pwrsc(Dsp& d, int16_t* block) {
    const int n = d.n, hn = n / 2;
    int16_t* x = d.x;
    std::memcpy(x, block, sizeof(int16_t) * n);
    d.slot = static_cast<int16_t>(d.slot == 2 ? 0 : d.slot + 1);

    // Squares of 16-bit values, summed in 32 bits: at most 2^31, which is
    // why the powers are unsigned.
    uint32_t* p = d.hist[d.slot];
    p[0] = static_cast<uint32_t>(x[0] * x[0]);
    for (int k = 1; k < hn; ++k)
        p[k] = static_cast<uint32_t>(x[k] * x[k]) + static_cast<uint32_t>(x[n - k] * x[n - k]);

    const int16_t* logt = tables().logt;
    for (int k = 0; k < hn; ++k) {
        uint32_t q = p[k];
        if (d.avg == 1) q = d.hist[0][k] + d.hist[1][k] + d.hist[2][k];
        block[k] = height(q, logt);
    }
}

}  // namespace detail
}  // namespace tarvo
