// Floating-point spectrum path for real-data files: window over the data
// length, unnormalised real FFT, heights relative to the strongest bin.
#pragma once

#include <cstdint>

namespace tarvo {

// Window table cache, rebuilt when the setting or the data length changes.
struct FltWin {
    int16_t setting = 0;   // window setting the table was built for (0: none yet)
    int16_t len = 0;       // data length it was built for
    float w[514] = {};     // w[1..len/2+1], 1-based
};

// setting: 1 Rect, 2 Hamm, 3 Blck. Windows value[0..len-1] in place.
void fltwin(FltWin& c, int16_t setting, int16_t len, float* value);
// Unnormalised forward transform of value[0..n-1], half-complex order.
void fltfft(float* value, int16_t n, int16_t log2n);
// Heights 0..310 of bins 0..n/2-1 into block; log-powers left in value.
void fltdb(int16_t n, float* value, int16_t* block);

}  // namespace tarvo
