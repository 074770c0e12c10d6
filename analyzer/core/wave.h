// Waveform heights: a block of 1024 samples or real values becomes 1024
// heights around the centre line 200, and the 512 drawn start at the
// trigger point.
#pragma once

#include <cstdint>

namespace tarvo {

// Integer samples in b[0..1023] become sample / 90 + 200 (truncating)
// limited to 0..400. start = the first i of 0..511 where the heights
// cross 100 upwards, two below then two above; 0 when none does.
void wavcnv(int16_t b[1024], int16_t& start);

// Real values r[0..1023] become r * 100 / peak + 200 (truncating) in
// b[0..1023], peak being the largest magnitude; a block of zeros (peak
// 0.0) gives the centre line. start = 0.
void relcnv(const float r[1024], int16_t b[1024], float& peak, int16_t& start);

}  // namespace tarvo
