#include "sources/user_driver.h"

#include <cstring>

#include "platform/pc.h"

namespace tarvo {

namespace {

constexpr uint16_t sigwrd = 0xFAFA;  // the driver's signature, twice
constexpr uint16_t setup = 0xFFFF;   // AX of the set-up call
constexpr int16_t maxpts = 1024;

// The handler that vector v points at carries the signature: the words
// at its entry + 3 and + 5.
bool drvsig(Pc& pc, uint8_t v) {
    const uint16_t off = peekw(pc, 0, static_cast<uint16_t>(4 * v));
    const uint16_t seg = peekw(pc, 0, static_cast<uint16_t>(4 * v + 2));
    return peekw(pc, seg, static_cast<uint16_t>(off + 3)) == sigwrd &&
           peekw(pc, seg, static_cast<uint16_t>(off + 5)) == sigwrd;
}

}  // namespace

void usrsig(Pc& pc, int16_t intno, int16_t n, void* ptr, int16_t* status) {
    *status = -1;
    if (intno < 1 || intno > 255) return;
    if (n != -1 && (n < 1 || n > maxpts)) return;
    const auto v = static_cast<uint8_t>(intno);
    if (!drvsig(pc, v)) return;

    // ES:BX is the program's buffer area: the rate, or the n words, which
    // start as zeros so that samples the driver leaves out are silence.
    Regs r;
    r.es = pcbuf;
    r.bx = 0;
    if (n == -1) {
        int32_t rate = 0;
        std::memcpy(&rate, ptr, sizeof rate);
        const auto u = static_cast<uint32_t>(rate);
        pokew(pc, pcbuf, 0, static_cast<uint16_t>(u & 0xFFFF));
        pokew(pc, pcbuf, 2, static_cast<uint16_t>(u >> 16));
        r.ax = setup;
        int86(pc, v, r);
    } else {
        for (int16_t i = 0; i < n; ++i) pokew(pc, pcbuf, static_cast<uint16_t>(2 * i), 0);
        r.ax = static_cast<uint16_t>(n);
        int86(pc, v, r);
        auto* samples = static_cast<int16_t*>(ptr);
        for (int16_t i = 0; i < n; ++i) samples[i] = static_cast<int16_t>(peekw(pc, pcbuf, static_cast<uint16_t>(2 * i)));
    }
    *status = 0;
}

}  // namespace tarvo
