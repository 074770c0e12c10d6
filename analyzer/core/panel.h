// Text on the graphics screen: the status panel down the left edge, the
// resolution label, the frequency-axis labels, the marker readout and
// the title banner. Cells are 80 columns by 25 rows, counted from 0.
#pragma once

#include <chrono>
#include <cstdint>

#include "core/settings.h"

namespace tarvo {

struct Video;

// The whole panel, rows 0..23 of columns 0..7, with the current settings.
void drwpnl(Video& v, const AnalyzerSettings& s);
// The resolution value again: its label on row 7, N and "Pts" on row 8.
void drwres(Video& v, int32_t srate, int16_t jres);

// Bin spacing srate / n as 4 characters and a unit: " 5.9 Hz ",
// " 117 Hz ", " 1.3 kHz"; "****" when the number does not fit.
void reslbl(int32_t srate, int16_t n, char out[10]);

// Axis end frequencies, each right-aligned in 6 characters plus " Hz",
// the low one at column 3 and the high one at column 67 of row 24
// (exchanged in the cepstrum, jfun 3). color is a pixel value, plus 128
// to draw by exclusive-or.
void frqlbl(Video& v, int16_t jfun, uint16_t color, int32_t flo, int32_t fhi);

// Readout stage of a frame: follows a held button in the plot with the
// frequency and level under the pointer (rows 18 and 19), and removes
// the readout once the pointer leaves the plot. w.ms holds the command
// stage's press position on entry.
void rdout(Video& v, Work& w, int16_t jfun, int32_t srate);

// The title at counts 1 and 45 of the banner's counter, the two notice
// lines at 35 and 40.
void banner(Video& v, int16_t nframe);
// The banner's counter w.nframe after a frame shown at `now`: one step a
// frame headless; in a window (a frame each refresh of the display) at
// most one step each 100 ms, so that a notice stands for half a second.
void bantik(Work& w, bool window, std::chrono::steady_clock::time_point now);

// The 41-character lines that banner draws.
extern const char* const title;
extern const char* const notic1;
extern const char* const notic2;

}  // namespace tarvo
