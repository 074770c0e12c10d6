// The screen dump command's work: the printer, a picture and a table of
// the live trace.
#pragma once

#include <cstdint>

namespace tarvo {

struct Trace;
struct Video;

// Prints the screen (scrdmp on the adapter in use), then saves it as
// "tarvoNNN.png" in the current folder with the next free number and the
// live trace t.shown beside it as "tarvoNNN.csv": a header line, then one
// line per plot column 0..511 with the column, its frequency in Hz as the
// axis shows it (column x srate / 1024; in the cepstrum, jfun 3, counted
// down from srate / 2) and, for the spectrum and the cepstrum, the level
// in dB below the top of the plot as the marker readout measures it (the
// trace's pixel row / pixels per dB), for the waveform (jfun 2) its height
// 0..400. A printer or a file that fails gets the error box naming it,
// one box per failure, each taking the key that closes it, and the dump
// goes on with what is left. Each failure is also written to standard
// error as "tarvo: dump: MESSAGE", and the run then ends with status 1
// (pcfail).
void prtscr(Video& v, const Trace& t, int16_t jfun, int32_t srate);

}  // namespace tarvo
