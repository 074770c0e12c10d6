// The analyzer's settings record, its code and label tables, the
// point-count table, the palette built from the colour settings, and the
// working state that the main loop owns.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "tarvover.h"

namespace tarvo {

// The title line's version, which --version prints too (set in CMake).
constexpr const char* version = TARVO_VERSION;

// Every user-visible setting. Codes count from 1, the graticule from 0.
struct AnalyzerSettings {
    int16_t jfun = 1;    // function: 1 spectrum, 2 waveform, 3 cepstrum
    int16_t jres = 1;    // resolution: index 1..5 into the point-count table
    int16_t jwdw = 3;    // window: 1 rectangular, 2 Hamming, 3 Blackman
    int16_t javg = 2;    // averaging: 1 on (three frames summed), 2 off
    int16_t jhld = 1;    // max hold: 1 off, 2 on
    int16_t jgrat = 3;   // graticule: 0 none, 1 dot, 2 line, 3 grid
    int16_t jsrc = 1;    // signal source 1..5
    int16_t jtrc = 0;    // trace style: 0 a pixel per column, 1 columns joined
    int32_t srate = 6000;  // samples per second
    // EGA colour numbers (6-bit rgbRGB; only the low 6 bits matter).
    int16_t background_color = 56;
    int16_t waveform_a_color = 57;  // plane 0: the max-hold trace
    int16_t waveform_b_color = 58;  // plane 1: the live trace
    int16_t graticule_color = 4;    // plane 2: graticule and axis labels
    int16_t marker_color = 62;      // plane 3
    int16_t intno = 241;  // software interrupt of the user-supplied driver
    // In to vidini: 1 forces CGA; out: the adapter (1 CGA, 2 EGA/VGA).
    int16_t jdsp = 0;
};

// The mouse as the main loop reads it through the driver (the driver's own
// state is the platform's).
struct Msinfo {
    int16_t present = 0;  // msinit's flag
    int16_t state = 0;    // button state of the press, or 1 while held
    int16_t count = 0;    // presses of button 1 since the previous frame
    int16_t x = -1, y = -1;      // pointer position in pixels, -1: none
    int16_t col = -1, row = -1;  // its text cell; col -1: no event
    bool inplot = false;  // the cell lies in columns 9..72, rows 0..23
};

// Sample block and trace working state of the main loop. Positions are
// numbered from 0 here (sample 1 of a block is ibuf[0]).
struct Work {
    // Samples in, transform in place, heights out. On a cache line, as the
    // transform's own arrays are, so that its vector loads and stores of
    // the block keep within one line each.
    alignas(64) int16_t ibuf[1024] = {};
    float rbuf[1024] = {};    // real-file values, floating-point path
    int16_t nreal = 0;        // values the real-file source read
    bool recalc = true;       // a setting changed: recompute the real file
    int16_t nframe = 1;       // banner counter, wraps at 32767
    std::chrono::steady_clock::time_point bantim{};  // its last step in a window
    int16_t key = 0;          // this frame's key word
    Msinfo ms;
    int16_t rdcol = -1;       // marker readout column, -1: none shown
    int16_t rdrow = 18;
    int32_t mfreq = 0;        // Hz under the pointer
    int16_t mlevel = 0;       // dB below the top of the plot
    int16_t ppdb = 4;         // pixels per dB: 4, or 2 with 8-pixel cells
    int16_t cellw = 8, cellh = 14;  // text cell in pixels, from vidini
    int16_t wstart = 0;       // first of the 512 waveform samples drawn
    float wpeak = 0.0f;       // largest |rbuf| (waveform, real file)
    std::string cmdlin;       // the whole command tail, set once at start
};

// Built-in defaults into s, and recalc set.
void setdef(AnalyzerSettings& s, Work& w);

// Points per block and log2 of it for resolution code jres (1..5);
// codes out of range are taken as the nearest end.
int16_t npts(int16_t jres);
int16_t lgpts(int16_t jres);

// Label texts of the status panel; every label of one setting has the
// same width. A code out of range gives "?" padded to that width.
const char* srclbl(int16_t jsrc);   // 8 characters
const char* funlbl(int16_t jfun);   // 8
const char* wdwlbl(int16_t jwdw);   // 4
const char* avglbl(int16_t javg);   // 3
const char* hldlbl(int16_t jhld);   // 3
const char* grtlbl(int16_t jgrat);  // 4

// The 17-byte EGA palette (16 registers and the overscan) from the five
// colour settings.
void mkpal(const AnalyzerSettings& s, uint8_t pal[17]);

}  // namespace tarvo
