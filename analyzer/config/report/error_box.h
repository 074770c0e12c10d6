// The error box: a framed message over the graphics screen, drawn by
// exclusive-or so that drawing it again removes it without a trace.
#pragma once

#include <cstdint>

namespace tarvo {

struct Video;

// gtext in UI colour `color` (1..15), by exclusive-or.
void xtext(Video& v, int16_t col, int16_t row, int16_t color, const char* text);

// Shows the box with `msg` (at most 59 characters are drawn, so that the
// box stays within columns 20..78), waits for a key and removes the box.
// The key that closed it stays in the keyboard buffer for the next
// command stage. It also returns when the machine quits (the window
// closed); the frame then ends as the exit command does.
void errbox(Video& v, const char* msg);

}  // namespace tarvo
