// The analyzer's side of the fuzz targets: one headless machine for the
// process with the display module in its EGA mode, whose console input
// a run gives and whose stops come back to the harness as fz::Stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "display/video.h"
#include "harness.h"
#include "platform/pc.h"
#include "sources/source.h"

namespace fz {

struct Anl {
    tarvo::Pc* pc = nullptr;
    tarvo::Video v;
    std::unique_ptr<tarvo::Sources> src;  // fresh for each run (fresh())
};

// Opened at the first call, in the scratch folder, with these files in
// it for the dialogue and the command line to find: "ints.dat" (16-bit
// samples), "tone.wav" (a mono WAVE file), "ulaw.wav" (a WAVE file of
// another format), "r.dat" (real values), "empty", the folder "folder"
// and the FIFO "fifo". The console pause hands no line to a shell.
Anl& anl();

// Sources as at start-up, the data file of the last run closed.
void fresh(Anl& a);

// The console's input for the life of the Conin: the bytes given.
class Conin {
public:
    Conin(Anl& a, const uint8_t* data, size_t size);
    ~Conin();
    Conin(const Conin&) = delete;
    Conin& operator=(const Conin&) = delete;

private:
    Anl& a;
    Stream s;
};

// A key waiting in the keyboard buffer, as someone at the error box would
// press one; the box only looks at it, so it stays for the next box.
void keyed(Anl& a);

// The end of a run as the end of a main-loop frame: the machine's count
// of polls without a frame starts again, so that its hang guard counts
// polls within one run only.
void frmend(Anl& a);

}  // namespace fz
