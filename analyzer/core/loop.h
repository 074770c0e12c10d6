// The analyzer's start-up, display restart and frame loop. The loop owns
// one Analyzer for the whole run; the routines it calls receive the parts
// they need.
#pragma once

#include <cstdint>

#include "core/settings.h"
#include "display/plot.h"
#include "display/video.h"
#include "dsp/fft.h"
#include "dsp/realfft.h"
#include "sources/source.h"

namespace tarvo {

struct Pc;

struct Analyzer {
    Pc* pc = nullptr;
    AnalyzerSettings s;
    Work w;
    Dsp dsp;    // fixed-point transform, window and averaging history
    FltWin fw;  // window table of the real-data path
    Video v;    // mode state and row table
    Trace tr;   // live and held traces
    Sources src;
};

// What the frame asks of the loop next.
enum class Next : uint8_t { frame, restart, quit };

// Binds the machine and sets the built-in defaults; cmdtail is the
// command tail as the program was started, kept whole.
void anlnew(Analyzer& a, Pc& pc, const char* cmdtail);

// Transform set-up, video mode, palette, graticule, axis labels, source
// set-up, mouse reset and the whole panel.
void restrt(Analyzer& a);

// Function stage only: acquire, transform and draw one trace.
void funstg(Analyzer& a);

// One whole frame: function, command and readout stages, the banner,
// then the machine's end of frame. Next::quit, with nothing more drawn,
// as soon as the machine quits (in a source's error box, say) or a
// command ends the program; Next::restart after the source dialogue.
Next frame(Analyzer& a);

// Start-up to exit, display restarts included; the program's exit status
// (0: the exit command, the end of the console input in the source
// dialogue, the window closed or the frame limit reached).
int run(Analyzer& a);

}  // namespace tarvo
