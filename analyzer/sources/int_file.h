// Source 3: a recording of signed 16-bit little-endian samples, played a
// block per frame from the data file and rolled back to its start at its
// end. The file is headerless (samples used as they are, as a converter's
// within the transform's range), or a WAVE file whose data chunk is
// played, its full 16-bit scale shifted right by one into that range.
#pragma once

#include <cstdint>

namespace tarvo {

struct Datfil;
struct Video;

// The next n samples (at most 1024) of d into samples[0..n-1], read in one
// transfer. A block that meets the end of the data is read again from its
// start (the samples left over are skipped); data shorter than a block
// give all their samples, then zeros, every frame. A failed read shows the
// error box; the part of the block it did not fill is zeros.
void intsig(Datfil& d, Video& v, int16_t n, int16_t* samples);

}  // namespace tarvo
