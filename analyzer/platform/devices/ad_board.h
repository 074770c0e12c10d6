// The A/D converter board: an 8253-type timer at ports 304h..307h that
// paces the conversions, the block control at 300h/301h, and the board's
// own 4 KB of memory in the window at segment D000h; and what feeds its
// converter, as TARVO_BOARD chose. Private to analyzer/platform.
//
// A block of n conversions (at most the 1024 words of the sample area)
// starts when n is written as a word to 300h/301h; port 300h then reads 0
// until the block is complete. The block is converted while the program
// works, on the board's own clock of 6 250 000 / divisor of counter 0
// conversions a second: it is complete when its last conversion is due,
// whatever the feed delivered (missing samples are zeros). Headless and
// without TARVO_REALTIME=1, a tone or a file is converted at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/devices/busop.h"
#include "platform/devices/capture.h"
#include "platform/devices/wave.h"
#include "tarvodrv.h"

namespace tarvo {

constexpr uint16_t brdport = 0x300;                   // ports 300h..307h
constexpr uint32_t brdwin = 0xD0000, brdwinend = 0xD1000;  // the memory window
constexpr uint16_t brdsmp = 0x0800;                   // the sample area in the window
constexpr int brdmax = 1024;                          // words of the sample area
constexpr double brdclk = 6250000.0;                  // the timer's input clock, Hz
constexpr uint16_t brddivlo = 78, brddivhi = 65104;   // divisors of the rates it supports, 96..80000
constexpr int16_t brdtop = 16383;                     // the converter's full scale, in both signs
constexpr int buslen = 4096;                          // bus accesses kept for pcbus

// The board's ports, as offsets from brdport.
enum : uint16_t {
    brdctl = 0,   // read: block status, 0 while converting; write: low byte of the block length
    brdcnth = 1,  // write: high byte of the block length, which starts the block
    pitc0 = 4,    // timer counter 0: the conversion clock's divisor
    pitc1 = 5,    // timer counter 1 (not used by the board)
    pitc2 = 6,    // timer counter 2
    pitcw = 7,    // timer control word
};

// Fields of a timer control word.
enum : uint8_t {
    pitsel = 0xC0,   // bits 7-6: the counter (3: read-back, not on the 8253)
    pitrw = 0x30,    // bits 5-4: 0 latch the count, 1 low byte, 2 high byte, 3 low then high
    pitmode = 0x0E,  // bits 3-1: the counting mode
    pitbcd = 0x01,   // bit 0: BCD counting
};

// What feeds the converter (TARVO_BOARD).
struct Feed {
    enum Kind : uint8_t { none, capture, tone, file };
    Kind kind = none;
    std::string name;  // capture: the device (empty: the default input); file: the path
    double hz = 0.0;   // tone: frequency
    double amp = 0.5;  // tone: peak, as a fraction of full scale
};

// Reads a TARVO_BOARD value: "capture", "capture:NAME", "tone:HZ",
// "tone:HZ:AMPLITUDE", "file:PATH" or "none"; false with what is wrong.
bool feedcfg(const std::string& text, Feed& f, std::string& error);

// One counter of the timer.
struct Pitctr {
    uint8_t ctl = 0x36;    // its last control word (mode 3, low then high, at power-on)
    bool hinext = false;   // low-then-high loading: the next byte is the high one
    bool hiread = false;   // the same for reads
    uint8_t low = 0;       // the low byte written, until the high one comes
    uint16_t div = 0;      // the divisor loaded; 0 counts 65536
    bool loaded = false;   // a divisor has been loaded since power-on
};

// What the machine does while the board's status read waits on a block:
// wait takes the window's events and shows the screen, and returns true
// when the machine quits (the read then answers at once).
struct Brdhost {
    bool (*wait)(void* ctx) = nullptr;
    void* ctx = nullptr;
};

struct Adboard {
    Brdhost host;
    Feed feed;
    bool present = false;  // false: nothing answers at the board's ports and window
    bool fast = false;     // a block is converted as soon as it starts
    Pitctr pit[3];
    uint8_t mem[brdwinend - brdwin] = {};  // the window: scratch at 0000h, samples at 0800h

    uint8_t lenlo = 0;     // the low byte of the next block length
    int n = 0;             // words of the block converting; 0: none
    double hz = 0.0;       // its conversion rate
    std::chrono::steady_clock::time_point due; // when its last conversion is due
    // When the last sample of the block completed last entered the board:
    // its conversion time, or when the capture device delivered it (the
    // start of the latency from the input to the screen).
    std::chrono::steady_clock::time_point filled;

    // The feeds.
    double phase = 0.0;      // tone: phase of the next sample, radians
    int fd = -1;             // file: open, -1 none
    int64_t start = 0, end = 0, pos = 0;  // file: data bytes, and the next sample's byte from start
    int16_t chans = 1;       // file: interleaved channels, the first converted
    uint8_t raw[2 * brdmax * wavchn] = {};
    bool tried = false;      // capture: the device has been opened (or failed to)
    std::unique_ptr<Ring> ring;
    std::unique_ptr<Capdev> cap;  // after ring: it goes first
    bool stalled = false;    // capture: the device has been reported as failed
    char why[80] = {};       // a failure to report (pcfeed), empty when none

    Busop bus[buslen] = {};  // the accesses since pcbus last took them
    int nbus = 0;

    Adboard() = default;
    Adboard(const Adboard&) = delete;
    Adboard& operator=(const Adboard&) = delete;
    ~Adboard();
};

// Powers the board on for a TARVO_BOARD value and the realtime setting: a
// file feed is opened here. False with a message when the value is
// malformed or the file cannot be used.
bool brdinit(Adboard& b, const std::string& board, bool realtime, bool window, std::string& error);

// The board's ports (brdport..brdport+7) and window (offsets 0..0FFFh).
// The status read waits a little while a block converts (never spinning),
// keeping a window responsive, and answers at once when the machine quits.
uint8_t brdin(Adboard& b, uint16_t port);
void brdout(Adboard& b, uint16_t port, uint8_t value);
uint8_t brdrd(Adboard& b, uint16_t off);
void brdwr(Adboard& b, uint16_t off, uint8_t value);

// The bus accesses logged since the last call, at most max of them into
// ops; how many (for pcbus).
int brdbus(Adboard& b, Busop* ops, int max);
// The feed's failure since the last call, as pcfeed gives it.
bool brdwhy(Adboard& b, char* msg, size_t size);

// The converter's value of a sample of the feed's 16-bit full scale: the
// scaling of WAVE files and the sample driver, within +-brdtop.
constexpr int16_t brdcnv(int16_t s) { return tarvo_scale(s); }
static_assert(brdcnv(32767) == brdtop && brdcnv(-32768) == -brdtop && brdcnv(-32767) == -brdtop);

}  // namespace tarvo
