#include "sources/board_driver.h"

#include <cstdio>

#include "config/report/console_pause.h"
#include "platform/pc.h"

namespace tarvo {

namespace {

// The board's ports and the parts of its memory window.
enum : uint16_t {
    pstat = 0x300,  // read: block status, 0 while converting; word write: start a block of that length
    pctr0 = 0x304,  // timer counter 0
    pctr2 = 0x306,  // timer counter 2
    pctl = 0x307,   // timer control word
    pdly = 0x80,    // an unused port whose read is the I/O recovery pause
};
constexpr uint16_t brdseg = 0xD000;
constexpr uint16_t scratch = 0x0000;  // the presence test's 60 words
constexpr uint16_t samples = 0x0800;  // the last completed block
constexpr int16_t nmax = 1024;

// Timer control words: counter 0 or 2, low then high byte, mode 2 (rate
// generator), binary.
constexpr uint8_t ctl0 = 0x34, ctl2 = 0xB4;

// The presence test's pattern: each bit alone, each bit missing, then
// alternating and all-ones or all-zeros words, so that a stuck, missing
// or shorted data line shows.
struct Pattern {
    uint16_t w[60] = {};
};
constexpr Pattern mkpat() {
    Pattern p;
    for (int i = 0; i < 16; ++i) {
        p.w[i] = static_cast<uint16_t>(1u << i);
        p.w[16 + i] = static_cast<uint16_t>(~(1u << i));
    }
    for (int i = 32; i < 60; ++i) {
        constexpr uint16_t cycle[4] = {0x5555, 0xAAAA, 0x0000, 0xFFFF};
        p.w[i] = static_cast<uint16_t>(cycle[i % 4] ^ static_cast<uint16_t>(i * 0x0101));
    }
    return p;
}
constexpr Pattern pattern = mkpat();

void pause(Pc& pc) { (void)inb(pc, pdly); }

void out(Pc& pc, uint16_t port, uint8_t v) {
    outb(pc, port, v);
    pause(pc);
}

void timer(Pc& pc, uint16_t divsr) {
    const auto lo = static_cast<uint8_t>(divsr & 0xFF), hi = static_cast<uint8_t>(divsr >> 8);
    out(pc, pctl, ctl0);
    out(pc, pctr0, lo);
    out(pc, pctr0, hi);
    out(pc, pctl, ctl2);
    out(pc, pctr2, lo);
    out(pc, pctr2, hi);
}

// Starts a block of n conversions.
void begin(Pc& pc, int16_t n) {
    outw(pc, pstat, static_cast<uint16_t>(n));
    (void)inb(pc, pctr2);
}

bool present(Pc& pc) {
    (void)inb(pc, pctl);
    for (int i = 0; i < 60; ++i) pokew(pc, brdseg, static_cast<uint16_t>(scratch + 2 * i), pattern.w[i]);
    for (int i = 0; i < 60; ++i)
        if (peekw(pc, brdseg, static_cast<uint16_t>(scratch + 2 * i)) != pattern.w[i]) return false;
    return true;
}

}  // namespace

int16_t adcsig(Board& b, Pc& pc, int16_t n, int16_t* buf) {
    if (n > nmax) return 1;
    if (n == -1) {
        b.divsr = static_cast<uint16_t>(buf[0]);
        timer(pc, b.divsr);
        return 0;
    }
    if (!b.init) {
        b.init = true;
        b.found = present(pc);
        if (!b.found) return 2;
        timer(pc, b.divsr);
        begin(pc, n);
    }
    // A board missing at the first call stays missing: no wait on it.
    if (!b.found) return 2;
    // The status port sleeps while the block converts, and answers when
    // the machine quits.
    while (inb(pc, pstat) == 0) {
    }
    (void)inb(pc, pctl);
    for (int i = 0; i < n; ++i) buf[i] = static_cast<int16_t>(peekw(pc, brdseg, static_cast<uint16_t>(samples + 2 * i)));
    begin(pc, n);
    return 0;
}

int32_t adclim(Pc& pc, int32_t srate) {
    if (srate >= adclo && srate <= adchi) return srate;
    const int32_t to = srate < adclo ? adclo : adchi;
    char msg[96];
    std::snprintf(msg, sizeof msg, "?sample rate %ld is outside the board's 96..80000 samples/s; %ld is used",
                  static_cast<long>(srate), static_cast<long>(to));
    conpau(pc, msg);
    return to;
}

}  // namespace tarvo
