// The machine's bus as its services and the analyzer reach it: software
// interrupts, I/O ports, real-mode memory, the board's bus record and the
// printer's last failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/devices/busop.h"
#include "platform/machine/bus/config.h"
#include "platform/cpu/registers.h"
#include "platform/video/rmws.h"

namespace tarvo {

struct Pc;

// Conventional memory that the program owns for buffers it hands to
// services by segment:offset (the palette table of int 10h 1002h, ...):
// 64 KB from pcbuf:0000. Nothing of the machine lives there.
constexpr uint16_t pcbuf = 0x2000;

// Software interrupt: 10h video BIOS, 16h keyboard BIOS, 21h DOS,
// 33h mouse driver (only when its vector is installed), and a user
// driver of TARVO_DRIVER on the vector that points at its entry.
void int86(Pc& pc, uint8_t vector, Regs& r);

// A rest point of the program: the start of a frame's command stage,
// the end of a frame, and each pass of a loop that waits inside a frame
// (help with its page drawn, the error box, a console prompt). The
// input script's snaps are taken here and nowhere else: each snap that
// is due once every line before it has been taken and the keys and
// presses they gave have been read. `where` names the place in a few
// words ("the error box waits for a key"), for the hang guard's message;
// it must outlive the run (a literal).
void pcrest(Pc& pc, const char* where);

// Installs the plug-in that TARVO_DRIVER gives without a vector at vector
// intno, the ini file's user_supplied_driver_interrupt_number, and with
// it the others, which wait for it; called once, after the ini file is
// read. False with a message, and none of them loaded, when there is such
// a plug-in and intno cannot take it: 0 (no driver), a vector of the
// BIOS, DOS or the mouse driver, or one that another plug-in takes.
bool pcdrv(Pc& pc, int16_t intno, std::string& error);

// I/O ports (EGA Sequencer 3C4h/3C5h, Graphics Controller 3CEh/3CFh, ...).
uint8_t inb(Pc& pc, uint16_t port);
void outb(Pc& pc, uint16_t port, uint8_t value);
// A word: the low byte to port, the high byte to port + 1.
void outw(Pc& pc, uint16_t port, uint16_t value);

// Real-mode memory: interrupt table and BIOS data area, the frame buffers
// at A000h and B800h (an EGA read loads the latches), the video ROM.
uint8_t peekb(Pc& pc, uint16_t seg, uint16_t off);
void pokeb(Pc& pc, uint16_t seg, uint16_t off, uint8_t value);
uint16_t peekw(Pc& pc, uint16_t seg, uint16_t off);
void pokew(Pc& pc, uint16_t seg, uint16_t off, uint16_t value);

// The accesses of b in order in segment seg, each as peekb then pokeb
// would do it: memory, latches and registers end up exactly as theirs
// would.
void rmwb(Pc& pc, uint16_t seg, const Rmws& b);

// The A/D board's bus as a logic analyser shows it, for tests: its port
// accesses (in, out: the port) and those of its memory window (rd, wr:
// the offset in it), oldest first, since the last call; at most 4096 are
// kept. Copies at most max of them to ops and returns how many.
int pcbus(Pc& pc, Busop* ops, int max);

// A failure of the board's feed since the last call (a capture device
// that stopped delivering, a file that cannot be read), as a message
// naming the device or file in at most size - 1 characters; false when
// there is none.
bool pcfeed(Pc& pc, char* msg, size_t size);

// The printer (DOS handle 4, int 21h 40h and 44h) is TARVO_PRINTER,
// opened for appending for each use and closed after it. Setting the
// device information's raw bit begins a dump (a terminal is put in raw
// mode), and the writes until the bit is cleared go to the printer as
// one write when it is cleared. prnwhy gives its last failure, "cannot
// open printer PATH: reason", "cannot write printer PATH: reason" (a FIFO
// or terminal that took nothing for 5 seconds: "not read for 5 seconds"),
// "cannot make printer PATH raw: reason" or "cannot restore printer PATH:
// reason", in at most `width` characters, the path shortened from the
// left ("...") so that the whole reason fits; empty when it never failed.
std::string prnwhy(const Pc& pc, size_t width);

}  // namespace tarvo
