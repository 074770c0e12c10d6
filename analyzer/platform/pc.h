// The emulated PC, as the analyzer reaches it: memory, I/O ports,
// software interrupts, the text console and the presenter's frame hooks.
//
// Everything the analyzer's own code knows of the machine goes through
// the free routines declared in the headers below; nothing outside
// analyzer/platform includes an SDL or Linux header, nor a header of the
// platform's subsystems but through this one. One Pc is one machine:
// tests may make several.
#pragma once

#include "platform/devices/wave.h"                  // WAVE headers, for the integer-file source
#include "platform/machine/bus/bus.h"               // interrupts, ports, memory, the board's bus
#include "platform/machine/start.h"                 // power on and off, frames, the dump's picture
#include "platform/presentation/console/console.h"  // the text console
#include "platform/text/shown.h"                    // values from outside as messages show them
