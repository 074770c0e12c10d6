// The error box: a framed message over the graphics screen, drawn by
// exclusive-or so that drawing it again removes it without a trace.
#pragma once

#include <cstdint>

namespace tarvo {

struct Video;

// gtext in UI colour `color` (1..15), by exclusive-or.
void xtext(Video& v, int16_t col, int16_t row, int16_t color, const char* text);

// What becomes of the key that closes the box.
enum class Boxkey : uint8_t {
    // It stays in the keyboard buffer for this frame's command stage: for a
    // box that comes back every frame, which would otherwise let no key
    // reach a command (choosing another source, leaving).
    keep,
    // The box takes it: for a box that shows once.
    take,
};

// Shows the box with `msg` (at most 59 characters are drawn, so that the
// box stays within columns 20..78), waits for a key and removes the box.
// It also returns when the machine quits (the window closed); the frame
// then ends as the exit command does.
void errbox(Video& v, const char* msg, Boxkey key = Boxkey::keep);

}  // namespace tarvo
