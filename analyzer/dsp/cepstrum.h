// One cepstrum frame on a block already acquired: the spectrum of the
// weighted one-sided log spectrum, on the same height scale.
#pragma once

#include <cstdint>

namespace tarvo {

struct Dsp;

// block[0..n-1] in: samples; out: block[0..n/2-1] cepstrum heights.
// jwdw is the window setting (1..3) restored after the unwindowed pass.
void cepstr(Dsp& d, int16_t* block, int16_t jwdw);

}  // namespace tarvo
