/*
 * Opens windowless machines for tests and attaches the display module to them; scropen must
 * succeed before scrini is called.
 */
#include "testing/headless.h"

namespace tarvo::tst {

PcConfig quiet() {
    PcConfig cfg;
    cfg.headless = true;
    cfg.mouse = false;
    return cfg;
}

PcPtr hlopen(PcConfig cfg, std::string& err) {
    cfg.headless = true;
    return PcPtr(pcopen(cfg, err));
}

bool scropen(Screen& s, const PcConfig& cfg, std::string& err) {
    s.pc = hlopen(cfg, err);
    if (!s.pc) return false;
    vidnew(s.v, *s.pc);
    return true;
}

int16_t scrini(Screen& s, int16_t request) {
    // adapter carries the request in and vidini's choice back out.
    s.adapter = request;
    vidini(s.v, s.adapter, s.cellw, s.cellh);
    return s.adapter;
}

}  // namespace tarvo::tst
