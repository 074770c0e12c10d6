// Source 4: a short text file of real numbers, one a line (typically the
// impulse response "r.dat" of the filter designer), read once into an
// array of 1024 values padded with zeros and handed out from there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvo {

struct Datfil;
struct Video;

constexpr int relmax = 1024;  // values kept of a file
constexpr int linmax = 255;   // characters kept of a line; the rest is ignored
// Characters after the kept ones within which a line must end: a file
// without line ends is given up there instead of being read through.
constexpr size_t linfar = size_t{64} << 10;

struct Relfil {
    float vals[relmax] = {};  // the file's values, then zeros
    int16_t count = 0;        // values the file gave, 0..1024
    bool need = true;         // the next acquisition reads the file
};

// n <= 0: reset, the next acquisition reads the file again; nothing else
// is touched. n > 0 (at most 1024 are delivered): when a read is due the
// file d is read from its top, up to 1024 values, one from the first field
// of each line; lines may end in CR LF, blank lines are passed over. Then
// the first n values go to reals and the count of values to *count, on
// every acquisition. A line that holds no number, one that does not end
// within linmax + linfar characters (its reading stops there), or a failed
// read, shows the error box and delivers n zeros with count 0; the next
// acquisition reads the file again from its top.
void relsig(Relfil& r, Datfil& d, Video& v, int16_t n, int16_t* count, float* reals);

}  // namespace tarvo
