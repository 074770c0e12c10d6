/*
 * Opens one machine and display that the runs of a process share. anl comes first, since fresh,
 * Conin, keyed and frmend work on what it returns; keyed goes before a call that may open the
 * error box, frmend at the run's end.
 */
#include "headless_pc.h"

#include <string>

#include <sys/stat.h>

#include "platform/input/bios/keyboard_bios.h"
#include "platform/machine/bus/machine.h"

namespace fz {

namespace {

// The 44-byte header of a WAVE file of `chans` channels at `rate`, format
// `form` (1: PCM) with `bits` bits, and `data` bytes of samples.
std::string wavhdr(uint16_t form, uint16_t chans, uint32_t rate, uint16_t bits, uint32_t data) {
    std::string h;
    auto le = [&h](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) h.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    h += "RIFF";
    // The size counts what follows this field: with 4 bytes of samples, 36 + 4 = 40.
    le(36 + data, 4);
    h += "WAVEfmt ";
    le(16, 4);
    le(form, 2);
    le(chans, 2);
    le(rate, 4);
    le(rate * chans * bits / 8, 4);
    le(static_cast<uint32_t>(chans * bits / 8), 2);
    le(bits, 2);
    h += "data";
    le(data, 4);
    return h;
}

}  // namespace

Anl& anl() {
    static Anl* made = nullptr;
    if (made != nullptr) return *made;
    scratch();
    // The length is given because the bytes hold NULs; as little-endian words they are 5, 6, 32767
    // and -32768.
    put("ints.dat", std::string("\x05\x00\x06\x00\xFF\x7F\x00\x80", 8));
    put("tone.wav", wavhdr(1, 1, 11025, 16, 4) + std::string("\x03\x00\xFD\xFF", 4));
    put("ulaw.wav", wavhdr(7, 1, 8000, 8, 2) + std::string("\x10\x20", 2));
    put("r.dat", "1\r\n-0.5\n\n2.5e-3\n");
    put("empty", "");
    ::mkdir("folder", 0755);
    ::mkfifo("fifo", 0644);

    tarvo::PcConfig cfg;
    cfg.headless = true;
    cfg.mouse = false;
    cfg.stop = stopped;
    cfg.shell = false;
    std::string err;
    tarvo::Pc* pc = tarvo::pcopen(cfg, err);
    if (pc == nullptr) fault("cannot open the machine: " + err);
    made = new Anl;
    made->pc = pc;
    tarvo::vidnew(made->v, *pc);
    int16_t adapter = 0, cellw = 0, cellh = 0;
    tarvo::vidini(made->v, adapter, cellw, cellh);
    made->src = std::make_unique<tarvo::Sources>();
    return *made;
}

void fresh(Anl& a) {
    // Closed first, as the assignment overwrites the record that holds the descriptor.
    tarvo::clsdat(a.src->dat);
    *a.src = tarvo::Sources{};
}

Conin::Conin(Anl& an, const uint8_t* data, size_t size) : a(an), s(data, size) { a.pc->cfg.conin = s.get(); }

// Detached before s is destroyed, so the machine keeps no pointer to a closed stream.
Conin::~Conin() { a.pc->cfg.conin = nullptr; }

void keyed(Anl& a) {
    uint16_t key = 0;
    // Adds a key only when none waits, so runs do not pile keys up.
    if (!tarvo::kbdpeek(*a.pc, key)) tarvo::kbdput(*a.pc, tarvo::PcKey{0x39, ' '});
}

void frmend(Anl& a) { tarvo::pcframe(*a.pc); }

}  // namespace fz
