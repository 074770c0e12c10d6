// The whole emulated machine: memory, the devices, the presentation and
// the input script. Private to analyzer/platform (and its tests).
#pragma once

#include <chrono>
#include <memory>

#include "platform/adboard.h"
#include "platform/ega.h"
#include "platform/font.h"
#include "platform/mouse.h"
#include "platform/pc.h"
#include "platform/plugin.h"
#include "platform/presenter.h"
#include "platform/printer.h"
#include "platform/script.h"

namespace tarvo {

// Memory map (linear addresses): 00000h interrupt table, 00400h BIOS data
// area, 08000h the mouse driver, 09000h the user drivers' entries (16
// bytes a vector, at 0900h:16 v), 10000h the program's PSP, 20000h pcbuf;
// A0000h the EGA planes (egabus); B0000h monochrome and B8000h colour text
// and CGA memory; C0000h the video ROM with the fonts; F0000h the system
// BIOS; D0000h..D0FFFh the A/D board's window. Writes from C0000h up go
// only to the board.
constexpr uint32_t memsize = 0x100000;
constexpr uint32_t egawin = 0xA0000, egawinend = 0xB0000;
constexpr uint32_t romstart = 0xC0000;

constexpr uint16_t romseg = 0xC000;
constexpr uint16_t romfont14 = 0x0100;  // 256 x 14 bytes
constexpr uint16_t romfont8 = 0x1000;   // 256 x 8 bytes
constexpr uint16_t biosseg = 0xF000;
constexpr uint16_t biosiret = 0xFF00;   // the IRET that unused vectors point at
constexpr uint16_t biosentry = 0x0100;  // entry of BIOS service v at 0100h + 4 v
constexpr uint16_t mouseseg = 0x0800;   // the resident mouse driver
constexpr uint16_t mouseentry = 0x0010;
constexpr uint16_t pspseg = 0x1000;
constexpr uint16_t drvseg = 0x0900;     // user drivers: vector v's entry at 16 v

constexpr long hangpolls = 2000000;  // input polls without a frame that make a hang

struct Pc {
    PcConfig cfg;
    uint8_t mem[memsize] = {};
    Ega ega;
    Font font14, font8;  // for rendering; the BIOS reads its copy in the ROM
    Mouse mouse;
    Script script;
    Plugin drv[256];             // the user drivers by vector
    Plugin pend;                 // TARVO_DRIVER's plug-in without a vector, until pcdrv
    bool pended = false;         // pcdrv has run
    Printer prn;                 // DOS handle 4
    Adboard brd;                 // ports 300h..307h, the window at D000h
    uint8_t prnbuf[65536] = {};  // the bytes of one handle write

    std::unique_ptr<Presenter> win;  // null: headless
    ScreenImage img;                 // rendered only for a window or a snapshot
    std::chrono::steady_clock::time_point shown;  // last present
    // The newest board block that a present has shown, and the time from
    // its last sample entering the board to the start of that present
    // (the board's latency to the screen, for its benchmark).
    std::chrono::steady_clock::time_point seen;
    std::chrono::steady_clock::duration lag{};

    long frame = 1;      // main-loop frame, from 1 at power-on
    long idle = 0;       // input polls since the last frame that delivered nothing
    bool quit = false;
    bool failed = false; // a snapshot could not be written
};

// An input poll of the program (int 16h 00h/01h, int 33h 3/5): script
// lines that are due, the window's events, the hang guard.
void pcpoll(Pc& pc);
// In a window, shows the screen when it was last shown more than ~16 ms ago.
void pcrefresh(Pc& pc);
// While the program waits on a device: the window's events (its closing
// sets quit), and the screen shown again a few times a second.
void pcwait(Pc& pc);
// The screen as it stands, without the mouse cursor.
void pcrender(Pc& pc, ScreenImage& img);
// Number of pixel values the current mode uses: 16, or 2 in mode 6.
int pcvalues(const Pc& pc);

// BIOS services (vbios*.cpp, kbd.cpp) and DOS (dos.cpp).
void vbios(Pc& pc, Regs& r);
void kbdbios(Pc& pc, Regs& r);
void dosint(Pc& pc, Regs& r);
void dosinit(Pc& pc);
void mouseint(Pc& pc, Regs& r);

// User drivers (drivers.cpp): TARVO_DRIVER read for pccfg, the plug-ins
// loaded at power-on and unloaded at power-off, and the call of the one
// whose entry vector v points at.
bool drvcfg(PcConfig& cfg, std::string& error);
void drvload(Pc& pc);
void drvfree(Pc& pc);
void drvint(Pc& pc, uint8_t v, Regs& r);

// Power-on state of memory and devices.
void biosinit(Pc& pc);

// Ends the program with status: the harness's stop hook first, when one
// is set (pc.cfg.stop), then the process's own end.
[[noreturn]] void pcexit(Pc& pc, int status);

}  // namespace tarvo
