// The joined trace as a model of what it leaves on the screen: the rows of
// each column's run worked out from the heights by the rule stated in
// display/plot.h, and a frame-buffer image (fbytes' layout) in which every
// drawing is replayed pixel by pixel.
#pragma once

#include <cstdint>
#include <vector>

namespace tarvo::tst {

// Screen row of trace height h, limited to 0..400 first: EGA 349 - h
// (heights from 349 up on row 0), CGA 199 - h / 2 (from 398 up on row 0).
int trrow(bool cga, int h);

// The rows of plot column p's joined run for the 512 heights h, top to
// bottom.
std::vector<int> trrun(bool cga, const int16_t* h, int p);

// The model's frame buffer and the runs drawn on it, per trace: 0 the
// held trace (EGA plane 0), 1 the live one (plane 1); on the CGA both are
// in its one plane.
struct Trmodel {
    bool cga = false;
    std::vector<uint8_t> fb;
    std::vector<int> runs[2][512];
};

// A model over fb (as fbytes returned it), with no run drawn.
void trmnew(Trmodel& m, bool cga, std::vector<uint8_t> fb);

// Trace `which` drawn at the 512 heights h: every column whose run
// changes has the pixels of its old run cleared, then those of its new
// run set, in the trace's plane; the other columns are left alone.
void trmdrw(Trmodel& m, int which, const int16_t* h);

}  // namespace tarvo::tst
