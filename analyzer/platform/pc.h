// The emulated PC, as the analyzer reaches it: memory, I/O ports,
// software interrupts, the text console and the presenter's frame hooks.
//
// Everything the analyzer's own code knows of the machine goes through
// the free routines below; nothing outside analyzer/platform includes an
// SDL or Linux header. One Pc is one machine: tests may make several.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

struct Pc;

// 8086 registers as a service call takes and returns them.
struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t si = 0, di = 0, bp = 0;
    uint16_t ds = 0, es = 0;
    uint16_t flags = 0;  // flagcf, flagzf
};

enum : uint16_t {
    flagcf = 0x0001,  // carry: error return of DOS services
    flagzf = 0x0040,  // zero: int 16h service 01h found no key waiting
};

constexpr uint8_t hib(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
constexpr uint8_t lob(uint16_t w) { return static_cast<uint8_t>(w & 0xFF); }
constexpr uint16_t mkw(uint8_t hi, uint8_t lo) { return static_cast<uint16_t>(hi << 8 | lo); }

// How the machine is presented. pccfg() fills it from the environment:
//   TARVO_VIDEO   "none" for headless, anything else or unset: window
//   TARVO_SCRIPT  input script file or pipe (headless and window alike)
//   TARVO_FRAMES  end after this many main-loop frames (0: never)
//   TARVO_MOUSE   0: no mouse driver installed; 1 (the default): one is
//   TARVO_FONTDIR folder of the console fonts (default /usr/share/consolefonts)
//   TARVO_PRINTER the printer: a file or device path (default "tarvo.prn")
//   TARVO_BOARD   what feeds the A/D board: capture (the default),
//                 capture:NAME, tone:HZ[:AMPLITUDE], file:PATH or none
//   TARVO_REALTIME 1: a headless board converts in real time (0, the default: at once)
//   TARVO_DRIVER  user-supplied drivers: PATH or PATH@N, separated by blanks
// Numbers may have blanks around them; an empty value is the default.

// A plug-in of TARVO_DRIVER and its interrupt vector, 34..255; 0: the
// vector the ini file names (pcdrv).
struct DrvOpt {
    std::string path;
    uint8_t vec = 0;
};

struct PcConfig {
    bool headless = false;
    std::string script;
    long frames = 0;
    bool mouse = true;
    std::string cmdtail;  // the program's command tail; the PSP holds at most 126 characters
                          // of it (DOS's limit); the analyzer reads it whole
    std::string fontdir;  // empty: the default folder
    std::string printer = "tarvo.prn";  // DOS handle 4; empty: "tarvo.prn"
    std::string board = "none";  // TARVO_BOARD, checked by pcopen; pccfg's default is "capture"
    bool realtime = false;       // TARVO_REALTIME=1
    std::vector<DrvOpt> drivers;        // loaded and installed by pcopen, but for vec 0
    // Hardware variants, for tests; pccfg leaves them alone.
    bool ega = true;      // false: a CGA only (no EGA BIOS, no A000h memory)
    bool mono = false;    // start in monochrome text mode 7 at B000h
    // Seams of a harness that runs the analyzer's code inside its own
    // process (the fuzz targets); pccfg leaves them alone, and as they
    // stand they change nothing.
    std::FILE* conin = nullptr;          // the headless console's input; null: standard input
    void (*stop)(int status) = nullptr;  // called where the program would end with status;
                                         // when it returns, the program ends
    bool shell = true;                   // false: conshl runs nothing
};

// Conventional memory that the program owns for buffers it hands to
// services by segment:offset (the palette table of int 10h 1002h, ...):
// 64 KB from pcbuf:0000. Nothing of the machine lives there.
constexpr uint16_t pcbuf = 0x2000;

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so
// that no file the program opens later becomes its standard input,
// output or error. The first thing the program does.
void pcfds();

// Reads the environment into cfg; false with a message naming the
// variable when a value is malformed.
bool pccfg(PcConfig& cfg, std::string& error);

// Powers the machine on in 80 x 25 colour text mode with the presenter
// chosen by cfg. nullptr with a message on failure (fonts missing, no
// display, a malformed script line).
Pc* pcopen(const PcConfig& cfg, std::string& error);
void pcclose(Pc* pc);

// Software interrupt: 10h video BIOS, 16h keyboard BIOS, 21h DOS,
// 33h mouse driver (only when its vector is installed), and a user
// driver of TARVO_DRIVER on the vector that points at its entry.
void int86(Pc& pc, uint8_t vector, Regs& r);

// Installs the plug-in that TARVO_DRIVER gives without a vector at vector
// intno, the ini file's user_supplied_driver_interrupt_number; called
// once, after the ini file is read. False with a message when there is
// such a plug-in and intno cannot take it: 0 (no driver), a vector of the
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

// A batch of read-modify-writes of bytes: access i reads the byte at
// off[i] (an EGA read loads the latches and answers by the read mode),
// then writes (byte & keep[i]) ^ flip[i] back. keep ~b, flip 0 clears
// bits b; keep ~b, flip b sets them; keep FFh, flip b inverts them.
struct Rmws {
    const uint16_t* off = nullptr;
    const uint8_t* keep = nullptr;
    const uint8_t* flip = nullptr;
    int n = 0;
};
// The accesses of b in order in segment seg, each as peekb then pokeb
// would do it: memory, latches and registers end up exactly as theirs
// would.
void rmwb(Pc& pc, uint16_t seg, const Rmws& b);

// The A/D board's bus as a logic analyser shows it, for tests: its port
// accesses (in, out: the port) and those of its memory window (rd, wr:
// the offset in it), oldest first, since the last call; at most 4096 are
// kept. Copies at most max of them to ops and returns how many.
struct Busop {
    enum Kind : uint8_t { in, out, rd, wr };
    Kind kind = in;
    uint16_t addr = 0;
    uint8_t value = 0;
};
int pcbus(Pc& pc, Busop* ops, int max);

// A failure of the board's feed since the last call (a capture device
// that stopped delivering, a file that cannot be read), as a message
// naming the device or file in at most size - 1 characters; false when
// there is none.
bool pcfeed(Pc& pc, char* msg, size_t size);

// The end of one main-loop frame: the presenter shows the screen (in a
// window at the display's refresh rate) and the frame count advances.
void pcframe(Pc& pc);

// True once the window has been closed or TARVO_FRAMES frames have run:
// the caller then ends the program the way its exit command does.
bool pcquit(const Pc& pc);

// True once a snapshot of the input script could not be written (each
// failure is reported on standard error when it happens): the program
// then ends with status 1 however it ends.
bool pcfail(const Pc& pc);

// Text console: the 80 x 25 text screen and the window's keyboard, or
// standard output and standard input when headless.
void conout(Pc& pc, std::string_view text);
// One line about a failure while the graphics screen is up (the file and
// the system's reason beside a fixed message): standard output when
// headless, where the console is; in a window standard error, since the
// teletype would draw over the graphics.
void connote(Pc& pc, std::string_view line);
// Reads one line without its end; false at the end of input. A reply
// that holds a NUL byte is malformed: the console says so and the reply
// counts as an empty line, never as the text before the NUL. At most
// conmax characters of a line are kept; the rest of it is read and dropped.
bool conline(Pc& pc, std::string& line);
constexpr size_t conmax = 4096;
// Hands a command line to the shell (/bin/sh -c) and waits for it to end,
// whatever its outcome; "?cannot run /bin/sh" on the console when it
// cannot be started.
void conshl(Pc& pc, const std::string& line);
// A message that ends the program, written once, on standard error; the
// program then ends with status 1.
[[noreturn]] void confatal(Pc& pc, std::string_view text);

// Like confatal, for a start-up error before the graphics screen: the
// lines (each ending in a line feed) on the console; in a window also on
// standard error, and the window keeps them until a key is pressed or it
// is closed. Then the program ends with status 1.
[[noreturn]] void constop(Pc& pc, std::string_view lines);

// The printer (DOS handle 4, int 21h 40h and 44h) is TARVO_PRINTER,
// opened for appending at its first use and again after a failure; a
// terminal is in raw mode while the device information's raw bit is set.
// prnwhy gives its last failure, "cannot open printer PATH: reason" or
// "cannot write printer PATH: reason", in at most `width` characters, the
// path shortened from the left ("...") to fit; empty when it never failed.
std::string prnwhy(const Pc& pc, size_t width);

// The screen as it stands, as an indexed PNG "tarvoNNN.png" in the current
// folder: NNN the lowest number from 001 (four digits from 1000 on) for
// which neither the picture nor a table "tarvoNNN.csv" exists, the picture
// created exclusively. stem gets "tarvoNNN". False with a message naming
// the file on failure, and then no picture is left.
bool pcpict(Pc& pc, std::string& stem, std::string& error);

// The environment variables above and the window's controls, for --help.
const char* pchelp();

}  // namespace tarvo
