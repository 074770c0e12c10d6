// Command stage of a frame: this frame's keystroke and the last press of
// mouse button 1, and the commands they select.
#pragma once

#include "core/loop.h"

namespace tarvo {

// Polls the keyboard and the mouse, clears recalc and carries out the
// selected commands in their order: source ("s", rows 0..1), averaging
// ("a", row 12), max hold ("h", 13), window ("w", 11), graticule ("g",
// 15), resolution ("r", 6..8), exit ("e" or F10, 23), function ("f",
// 3..4); rows are those of a right-button click on panel columns 0..7.
// One command may run by its key and another by a click in the same
// frame. Next::restart after the source dialogue (the display restart
// sets the new source up), Next::quit for the exit command or when the
// console input ended in the dialogue, else Next::frame.
Next cmdstg(Analyzer& a);

}  // namespace tarvo
