// The conversion of the capture device's samples to the board's rate:
// libsoxr at its very-high-quality setting (28-bit precision, linear
// phase), with no dither, so that what it adds to a pure tone lies far
// below the analyzer's floor. Knows no SDL; made outside the audio
// callback, run from it without allocating.
#pragma once

#include <cstdint>
#include <string>

struct soxr;

namespace tarvo {

constexpr int rcbuf = 2048;   // converted samples handed on at a time
constexpr int rcmaxin = 8192; // the most samples of one chunk

struct Ratecv {
    soxr* sx = nullptr;     // null: nothing converts
    double from = 0.0;      // the device's rate
    double to = 0.0;        // the board's
    int chunk = 0;          // the most samples fed to the converter at a time
    int64_t skip = 0;       // converted samples still to drop: the converter's start
    double delay = 0.0;     // its delay once started, in converted samples
    int16_t out[rcbuf] = {};
};

// Called with each run of converted samples, in order.
using Rcsink = void (*)(void* ctx, const int16_t* s, int n);

// The capture callback's buffer at a device rate of rate samples/s: the
// power of two from 16 up to 4096 that holds about 10 ms, so that the
// board sees a sample soon after it was taken.
constexpr int rcchunk(double rate) {
    int buf = 16;
    while (buf < 4096 && buf * 100 < rate) buf *= 2;
    return buf;
}

// Makes c convert from `from` to `to` samples/s, fed at most chunk samples
// at a time (the callback's buffer, 1..rcmaxin). The converter runs silence through
// itself here until its buffers stand at the size that feeding them keeps,
// so that rcrun allocates nothing; the samples of its start (the silence,
// and the first real ones while its filter still holds silence) are never
// handed on. False with what failed; c then converts nothing.
bool rcopen(Ratecv& c, double from, double to, int chunk, std::string& error);

// Converts the n samples of in and hands the converted ones to sink.
// False when the converter failed (it is then left as it stands).
bool rcrun(Ratecv& c, const int16_t* in, int n, Rcsink sink, void* ctx);

// Frees the converter; c converts nothing. Safe on one never opened.
void rcfree(Ratecv& c);

// The longest time from a sample entering the device to its converted
// sample leaving c, at the start included: how much longer a block may
// wait for its samples. 0 when nothing converts.
double rclag(const Ratecv& c);

}  // namespace tarvo
