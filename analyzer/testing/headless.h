// Headless machines for tests: opened without a window, closed by their
// owner, and optionally with the display module in a graphics mode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "display/video.h"
#include "platform/pc.h"

namespace tarvo::tst {

struct PcClose {
    void operator()(Pc* pc) const { pcclose(pc); }
};
// A machine that is closed with its owner.
using PcPtr = std::unique_ptr<Pc, PcClose>;

// The machine most tests want: headless, no mouse driver.
PcConfig quiet();

// pcopen with cfg made headless; nullptr with pcopen's message in err.
PcPtr hlopen(PcConfig cfg, std::string& err);

// A headless machine with the display module attached (vidnew); scrini
// then sets a graphics mode. adapter, cellw and cellh are what vidini
// returned (adapter: 1 CGA mode 6, 2 EGA mode 10h).
struct Screen {
    PcPtr pc;
    Video v;
    int16_t adapter = 0, cellw = 0, cellh = 0;
};

// Opens s.pc with cfg (made headless) and attaches s.v; false with
// pcopen's message in err, and then s.v is left unattached.
bool scropen(Screen& s, const PcConfig& cfg, std::string& err);

// vidini with `request` (0 the best adapter there is, 1 CGA); the adapter
// it chose.
int16_t scrini(Screen& s, int16_t request);

}  // namespace tarvo::tst
