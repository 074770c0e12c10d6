// The video BIOS of int 10h, split by concern: modes and adapter
// information (modes.cpp), the cursor, teletype output and the font
// address (text.cpp), the palette (palette.cpp); and the screen rendered
// as the mode in force shows it (render.cpp). Everything it does to the
// screen goes through the machine's ports and memory.
#pragma once

#include <cstdint>

namespace tarvo {

struct Pc;
struct Regs;
struct ScreenImage;

// Int 10h as the bus calls it.
void vbios(Pc& pc, Regs& r);

// Video modes the BIOS sets; other mode numbers are refused (no change).
enum Vmode : uint8_t {
    vmtext = 0x03,   // 80 x 25 colour text at B800h (mode 2 alike)
    vmcga = 0x06,    // 640 x 200, one bit per pixel, at B800h
    vmmono = 0x07,   // 80 x 25 monochrome text at B000h
    vmega = 0x10,    // 640 x 350, 16 colours in four planes, at A000h
};

// Indexed register writes through the Sequencer and Graphics Controller ports.
void seqout(Pc& pc, uint8_t reg, uint8_t v);
void gcout(Pc& pc, uint8_t reg, uint8_t v);

void vbmode(Pc& pc, Regs& r);  // 00h set mode, 0Fh get mode, 12h BL=10h
void vbchar(Pc& pc, Regs& r);  // 01h, 02h, 03h cursor; 0Eh teletype; 11h 30h font
void vbpal(Pc& pc, Regs& r);   // 10h 00h / 01h / 02h palette registers

uint8_t vbcurmode(Pc& pc);
// Default attribute palette (the 16 text colours) through port 3C0h.
void vbdefpal(Pc& pc);
// Teletype output of one character in the current mode, colour as in BL.
void vbtty(Pc& pc, uint8_t c, uint8_t color);

// The screen as it stands, without the mouse cursor.
void pcrender(Pc& pc, ScreenImage& img);
// Number of pixel values the current mode uses: 16, or 2 in mode 6.
int pcvalues(const Pc& pc);

}  // namespace tarvo
