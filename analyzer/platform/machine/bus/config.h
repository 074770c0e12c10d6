// How the machine is configured and presented, from the environment.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tarvo {

// How the machine is presented. pccfg() fills it from the environment:
//   TARVO_VIDEO   "none" for headless, empty or unset: window; else refused
//   TARVO_SCRIPT  input script file or pipe (headless and window alike)
//   TARVO_FRAMES  end after this many main-loop frames (0: never)
//   TARVO_MOUSE   0: no mouse driver installed; 1 (the default): one is
//   TARVO_FONTDIR folder of the console fonts (default /usr/share/consolefonts)
//   TARVO_PRINTER the printer: a file or device path (default "tarvo.prn")
//   TARVO_BOARD   what feeds the A/D board: capture (the default),
//                 capture:NAME, tone:HZ[:AMPLITUDE], file:PATH or none
//   TARVO_REALTIME 1: a headless board converts in real time (0, the default: at once)
//   TARVO_DRIVER  user-supplied drivers: PATH or PATH@N, separated by blanks
// Values may have blanks around them; an empty value is the default.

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

}  // namespace tarvo
