// The graphics screen printed on an ESC/P dot-matrix printer, turned
// through 90 degrees: each of the 80 byte columns of the screen becomes
// one printed line of double-density bit-image data, the bottom screen
// row first, every pixel that is not background a dot.
#pragma once

#include <cstdint>

namespace tarvo {

struct Video;

// Sends the screen of `adapter` (1 CGA mode 6, 2 EGA mode 10h) to the
// printer, DOS handle 4, with the handle in raw mode for the dump:
//   ESC A 8; per byte column: ESC L n1 n2, the column's bytes from the
//   bottom row up, each twice (CGA rows too are taken twice), trailing
//   blank bytes cut, CR LF; then FF and ESC @.
// Any other adapter prints nothing. Raw mode marks the dump for the
// platform: it gathers the writes in between and hands them to the
// device as one write when raw mode is switched off, so that call too
// may fail. True when every byte went to the printer; at the first
// refused call the dump stops (raw mode is still switched back) and
// returns false, the platform holding the reason.
bool scrdmp(Video& v, int16_t adapter);

}  // namespace tarvo
