// Starting and stopping the machine, its frames, and what it writes of
// itself: the dump's picture and the help text of its variables.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine/bus/config.h"

namespace tarvo {

struct Pc;

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so
// that no file the program opens later becomes its standard input,
// output or error. The first thing the program does.
void pcfds();

// Reads the environment into cfg; false with a message naming the
// variable when a value is malformed, or when TARVO_BOARD=capture:NAME
// names no capture device (the message then lists them), and for
// capture:N, cfg.board names the device numbered N.
bool pccfg(PcConfig& cfg, std::string& error);

// Powers the machine on in 80 x 25 colour text mode with the presenter
// chosen by cfg. nullptr with a message on failure (fonts missing, no
// display, a malformed script line).
Pc* pcopen(const PcConfig& cfg, std::string& error);
void pcclose(Pc* pc);

// A value of the environment refused once the machine is on (TARVO_DRIVER
// against the ini file's number): "tarvo: " and the message on standard
// error, in a window also on the console until a key, and the program
// ends with status 2, as pccfg's refusals end it.
[[noreturn]] void pcrefu(Pc& pc, std::string_view message);

// The end of one main-loop frame: the presenter shows the screen (in a
// window at the display's refresh rate) and the frame count advances.
void pcframe(Pc& pc);

// True when the machine is shown in a window, false headless.
bool pcwin(const Pc& pc);

// True once the window has been closed or TARVO_FRAMES frames have run:
// the caller then ends the program the way its exit command does.
bool pcquit(const Pc& pc);

// True once a snapshot of the input script could not be written or
// pcerr reported a failure (each is reported on standard error when it
// happens): the program then ends with status 1 however it ends.
bool pcfail(const Pc& pc);

// The status the machine gives a run that ended as the exit command
// ends it: 3 when the hang guard ended it (a headless run that waited
// for input its script does not give), else 1 when a snapshot could not
// be written or a dump failed, else 0.
int pcstat(const Pc& pc);

// Reports a failure that the run goes on after, as "tarvo: WHAT" on
// standard error, and marks the run failed for pcfail.
void pcerr(Pc& pc, const std::string& what);

// The screen as it stands, as an indexed PNG "tarvoNNN.png" in the current
// folder: NNN the lowest number from 001 (four digits from 1000 on) for
// which neither the picture nor a table "tarvoNNN.csv" exists, the picture
// created exclusively. stem gets "tarvoNNN". False with a message naming
// the file on failure, and then no picture is left.
bool pcpict(Pc& pc, std::string& stem, std::string& error);

// The capture devices SDL sees, for --list-devices: a line "N: NAME" for
// each, or one saying there are none and naming SDL's audio driver. False
// with what failed when SDL's audio does not start.
bool pclist(std::string& text, std::string& error);

// The environment variables of PcConfig and the window's controls, for --help.
const char* pchelp();

}  // namespace tarvo
