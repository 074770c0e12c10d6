// The input polls of the program and the window's share of them.
#pragma once

namespace tarvo {

struct Pc;

// An input poll of the program (int 16h 00h/01h, int 33h 3/5): script
// lines that are due, the window's events, the hang guard.
void pcpoll(Pc& pc);
// In a window, shows the screen when it was last shown more than ~16 ms ago.
void pcrefresh(Pc& pc);
// While the program waits on a device: the window's events (its closing
// sets quit), and the screen shown again a few times a second.
void pcwait(Pc& pc);
// The window's pending events delivered to the keyboard and mouse; true
// when there was one.
bool pcdrain(Pc& pc);
// The screen shown in the window, with the mouse's pointer.
void pcshow(Pc& pc);

}  // namespace tarvo
