// Command stage of a frame: this frame's keystroke and the last press of
// mouse button 1, and the commands they select.
#pragma once

#include "core/loop.h"

namespace tarvo {

// Polls the keyboard and the mouse, clears recalc and carries out the
// selected commands; Next::quit for the exit command ("e", F10, or a
// click on " EXIT ").
Next cmdstg(Analyzer& a);

}  // namespace tarvo
