// Source dispatch: the per-frame acquisition call and the one-time set-up
// of the selected source. Each source keeps its state in Sources.
#pragma once

#include <cstdint>

#include "sources/board_driver.h"
#include "sources/data_file.h"
#include "sources/demo.h"
#include "sources/real_file.h"

namespace tarvo {

struct Pc;
struct Video;

struct Sources {
    Demo demo;    // source 1
    Board board;  // source 2
    Datfil dat;   // the data file of sources 3 and 4
    Relfil rel;   // source 4's values
};

// One block of n samples (n at most 1024) from source jsrc into
// samples[0..n-1]; intno is the user driver's interrupt (0: none). For
// the real-file source samples is the one-value count cell and the
// values go to reals[0..n-1]. Failures are reported to the user here; a
// block that a source could not fill is zeros.
void getsig(Sources& src, Pc& pc, Video& v, int16_t jsrc, int16_t intno, int16_t n, int16_t* samples,
            float* reals);

// Prepares source jsrc for the sample rate srate.
void setsig(Sources& src, Pc& pc, int16_t jsrc, int16_t intno, int32_t srate);

}  // namespace tarvo
