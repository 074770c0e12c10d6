// Windowed real FFT in 16-bit fixed point, and the power/log-height
// conversion with three-frame averaging that shares its length N.
#pragma once

#include <cstdint>

namespace tarvo {

// State of the transform module: length, window, bit-reversal table,
// working arrays and the averaging history. Fixed size, allocated once.
struct Dsp {
    int16_t n = 1024;        // transform length: 64 .. 1024
    int16_t log2n = 10;      // log2 n: 6 .. 10
    int16_t kind = 1;        // window: 0 none, 1 Hamming, 2 Blackman
    // The arrays start on cache lines, which the vector code's loads and
    // stores of 32 and 64 bytes keep within one line each.
    alignas(64) uint16_t rev[1024] = {}; // rev[i]: i with its low log2n bits reversed
    alignas(64) int16_t in[1024] = {};   // windowed copy of the caller's block
    alignas(64) int16_t x[1024] = {};    // the transform, in place
    int16_t avg = 1;         // averaging switch: 1 on, anything else off
    int16_t slot = 0;        // current history slot, 0..2
    alignas(64) uint32_t hist[3][512] = {};  // powers of the last three frames, bin k at k
    int16_t path = 0;        // code path: 0 the fastest this processor runs,
                             // 1 plain scalar, 2 AVX2, 3 AVX-512; every path
                             // gives the same bits
    int16_t wlen = 0;        // n and kind that wtab was built for (wlen 0: not yet)
    int16_t wkind = 0;
    alignas(64) int16_t wtab[1024] = {}; // vector paths: window coefficient of sample i, 0..n-1
};

// Code paths of Dsp::path.
enum DspPath : int16_t {
    kPathAuto = 0,
    kPathScalar = 1,
    kPathAvx2 = 2,
    kPathAvx512 = 3,  // AVX-512 BW, VL, CD, VBMI and VNNI
};
// True when this processor can run the path (kPathAuto and kPathScalar always).
bool canrun(int16_t path);

void fftsiz(Dsp& d, int16_t n, int16_t log2n);
void fftwin(Dsp& d, int16_t kind);
// block[0..n-1] in: samples; out: the transform / n in half-complex order
// (real parts of bins 0..n/2 at 0..n/2, imaginary part of bin k at n-k).
void rfft(Dsp& d, int16_t* block);

void fftavg(Dsp& d, int16_t flag);
// block[0..n-1] in: a transform from rfft; out: block[0..n/2-1] heights
// 28..400, about four units per decibel. block[n/2..] unchanged.
void pwrlog(Dsp& d, int16_t* block);

}  // namespace tarvo
