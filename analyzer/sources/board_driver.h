// Source 2: the driver of the A/D converter board at ports 300h..307h
// with its sample memory at segment D000h. The board converts block k+1
// while the analyzer transforms and draws block k.
#pragma once

#include <cstdint>

namespace tarvo {

struct Pc;

constexpr double adcclk = 6250000.0;        // the board's timer clock, Hz
constexpr int32_t adclo = 96, adchi = 80000;  // the rates the board supports, samples/s

// The driver's state for the whole run.
struct Board {
    uint16_t divsr = 1042;  // timer divisor: 6250000 / divsr samples per second
    bool init = false;      // the first acquisition has run the presence test
    bool found = false;     // ... and the board answered it
    bool told = false;      // the dispatch's: a missing board has been reported since source 2 was set up
};

// n = -1: set-up, the divisor taken from buf[0] and loaded into the timer
// at once (status 0). n = 1..1024: the block converted since the last
// call into buf[0..n-1], and the next block started (status 0). The first
// acquisition tests the board's memory first and starts the very first
// block; status 2 when the board is missing, on that call and on every
// later one, with no port touched after the test. n > 1024: status 1,
// nothing touched.
int16_t adcsig(Board& b, Pc& pc, int16_t n, int16_t* buf);

// A rate from the ini file or the command line for source 2: one outside
// adclo..adchi becomes the nearest limit, with a console pause that says
// so. For the text screen, before the graphics screen is set up.
int32_t adclim(Pc& pc, int32_t srate);

}  // namespace tarvo
