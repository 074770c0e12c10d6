// Cepstrum: a second unwindowed transform of the weighted log spectrum.
#include "dsp/cepstrum.h"

#include "dsp/detail.h"
#include "dsp/fft.h"

namespace tarvo {

void cepstr(Dsp& d, int16_t* block, int16_t jwdw) {
    rfft(d, block);
    pwrlog(d, block);

    // The vector paths weight the block as they copy it for the transform,
    // and leave out the first stage's sums with the zero upper half.
    fftwin(d, 0);
    const int16_t path = detail::pathof(d);
    if (path == kPathAvx512)
        detail::cep512(d, block);
    else if (path == kPathAvx2)
        detail::cepav(d, block);
    else
        detail::cepsc(d, block);
    fftwin(d, static_cast<int16_t>(jwdw - 1));
    pwrlog(d, block);
}

namespace detail {

void cepsc(Dsp& d, int16_t* block) {
    const int n = d.n, hn = n / 2;
    // Heights 28..400 become 560..8000, inside the transform's input range;
    // the imaginary parts left in the upper half are dropped.
    for (int k = 0; k < hn; ++k) block[k] = static_cast<int16_t>(20 * block[k]);
    for (int k = hn; k < n; ++k) block[k] = 0;
    rfftsc(d, block);
}

}  // namespace detail
}  // namespace tarvo
