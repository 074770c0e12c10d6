// The input polls of the program and the window's share of them.
#pragma once

namespace tarvo {

struct Pc;

// An input poll of the program (int 16h 00h/01h, int 33h 3/5): script
// lines that are due, the window's events, the hang guard.
void pcpoll(Pc& pc);
// A rest point reached after this many polls that gave nothing takes its
// snap even though input is still unread: the program waits there without
// reading it (the error box takes no clicks). The main loop polls a few
// times a frame and never comes near it.
constexpr long stuckpolls = 1000;

// A wait of the platform's own for the user (a console prompt, the stop
// of a start-up error): a rest point (pcrest) once the analyzer's frames
// have begun; before them, the start-up's pauses, it only names the
// place, so that the snaps of frame 1 still show frame 1.
void pcprompt(Pc& pc, const char* where);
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
