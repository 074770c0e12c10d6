// The whole emulated machine: memory, the devices, the presentation and
// the input script, and the bus's own routines. Private to
// analyzer/platform (and its tests).
#pragma once

#include <chrono>
#include <memory>

#include "platform/devices/ad_board.h"
#include "platform/devices/plugin.h"
#include "platform/devices/printer.h"
#include "platform/input/mouse.h"
#include "platform/input/script.h"
#include "platform/machine/bus/bus.h"
#include "platform/machine/bus/config.h"
#include "platform/presentation/presenter.h"
#include "platform/video/ega.h"
#include "platform/video/font.h"
#include "platform/video/screen.h"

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

// The services of the ROM that the bus's software interrupts call; they
// are installed at power-on by the layers above the bus (the video BIOS,
// the keyboard BIOS, the mouse driver). A null service does nothing.
using Service = void (*)(Pc& pc, Regs& r);
struct Rom {
    Service video = nullptr;     // int 10h
    Service keyboard = nullptr;  // int 16h
    Service mouse = nullptr;     // int 33h, while its vector points at the driver
};

struct Pc {
    PcConfig cfg;
    Rom rom;
    uint8_t mem[memsize] = {};
    Ega ega;
    Font font14, font8;  // for rendering; the BIOS reads its copy in the ROM
    Mouse mouse;
    Script script;
    Plugin drv[256];             // the user drivers by vector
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
    bool past = false;   // frame is one past the last frame run (the run ended in pcframe)
    long idle = 0;       // input polls since the last frame or snap that delivered nothing
    const char* rest = "the start-up waits for input";  // the last rest point (pcrest)
    bool begun = false;  // the analyzer has reached its first rest point
    bool quit = false;
    bool failed = false; // a snapshot could not be written, or a dump failed
    bool hung = false;   // the hang guard ended the run
};

constexpr uint8_t iret = 0xCF;

// The linear address of seg:off, within the megabyte.
uint32_t linear(uint16_t seg, uint16_t off);
// Points interrupt vector v at seg:off.
void setvec(Pc& pc, uint8_t v, uint16_t seg, uint16_t off);

// DOS (dos.cpp).
void dosint(Pc& pc, Regs& r);
void dosinit(Pc& pc);

// User drivers (user_drivers.cpp): TARVO_DRIVER read for pccfg, the plug-ins
// loaded at power-on (by pcdrv instead when one goes at the ini file's
// number) and unloaded at power-off, and the call of the one whose entry
// vector v points at.
bool drvcfg(PcConfig& cfg, std::string& error);
void drvload(Pc& pc);
void drvfree(Pc& pc);
void drvint(Pc& pc, uint8_t v, Regs& r);

// Ends the program with status: the harness's stop hook first, when one
// is set (pc.cfg.stop), then the process's own end.
[[noreturn]] void pcexit(Pc& pc, int status);

}  // namespace tarvo
