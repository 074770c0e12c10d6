// Source 1: the built-in demo signal. Ten frames of 1024 samples, made
// once and cached in "tarvo.dat" in the current directory, played back
// 1, 2, ..., 10, 9, ..., 2, 1, 2, ... (a period of 18 calls).
#pragma once

#include <cstdint>

namespace tarvo {

struct Pc;
struct Video;

constexpr int demlen = 10240;            // table values: 10 frames of 1024
constexpr const char* demfil = "tarvo.dat";  // 20480 bytes, little-endian

struct Demo {
    int16_t table[demlen] = {};  // frame k (1..10) at (k-1)*1024 .. k*1024-1
    bool first = true;           // the next call loads or builds the table
    int16_t k = 1;               // playback counter 1..18
};

// Computes the table: five components, of which one sweeps in frequency
// and one rises in level from frame to frame.
void mkdemo(int16_t table[demlen]);

// First call: loads the table from demfil, or builds it and writes the
// file while "Making demo signal.." is on the screen; samples untouched.
// The file is written under a temporary name in the same folder and
// renamed into place when whole; when another run made it meanwhile, that
// file is read. Later calls copy the first n (1..1024) samples of the
// next frame. A file that is not a regular file, cannot be read whole,
// created or written stops the program.
void demsig(Demo& d, Pc& pc, Video& v, int16_t n, int16_t* samples);

}  // namespace tarvo
