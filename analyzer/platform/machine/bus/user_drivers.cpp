// User-supplied drivers: TARVO_DRIVER, the plug-ins installed on their
// interrupt vectors, and the software interrupt that calls one.
//
// A plug-in's seven entry bytes are copied to its own 16 bytes at
// drvseg:16 v, followed by an IRET, and vector v is pointed at them, so
// that the probe of the analyzer reads them as it would a resident
// driver's. A call hands the plug-in the ES:BX of the interrupt as a
// pointer into the machine's memory.
#include <cstdio>
#include <cstdlib>

#include "platform/machine/bus/machine.h"
#include "platform/text/shown.h"

namespace tarvo {

namespace {

constexpr const char* drvvar = "TARVO_DRIVER";
constexpr uint8_t iret = 0xCF;
constexpr int vecmin = 34, vecmax = 255;
constexpr size_t whymax = 400;  // characters of a plug-in's reason that the message shows
constexpr uint16_t setup = 0xFFFF;  // AX of the set-up call: ES:BX at the 32-bit rate

// The vectors that the machine's own BIOS, DOS and mouse driver answer
// (biosinit); a plug-in may take none of them.
struct Sysvec {
    uint8_t v;
    const char* whose;
};
constexpr Sysvec sysvec[] = {
    {0x10, "the video BIOS's"}, {0x16, "the keyboard BIOS's"}, {0x21, "DOS's"}, {0x33, "the mouse driver's"}};

const char* sysuse(int v) {
    for (const Sysvec& s : sysvec)
        if (s.v == v) return s.whose;
    return nullptr;
}

uint16_t drvoff(uint8_t v) { return static_cast<uint16_t>(16 * v); }

std::string bad(const std::string& word, const std::string& what) {
    return std::string(drvvar) + ": bad value \"" + shown(word) + "\" (" + what + ")";
}

// One word of TARVO_DRIVER: PATH, or PATH@N with the vector after the
// last "@".
bool drvword(const std::string& word, DrvOpt& d, std::string& error) {
    const size_t at = word.rfind('@');
    d.path = word.substr(0, at);
    d.vec = 0;
    if (d.path.empty()) {
        error = bad(word, "a plug-in's path comes before the @");
        return false;
    }
    if (at == std::string::npos) return true;
    const std::string n = word.substr(at + 1);
    if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos) {
        error = bad(word, "the vector after the @ is a number from 34 to 255");
        return false;
    }
    const int v = std::atoi(n.c_str());  // at most three digits
    if (v < vecmin || v > vecmax) {
        error = bad(word, "vector " + std::to_string(v) + " is outside 34..255");
        return false;
    }
    if (const char* whose = sysuse(v); whose != nullptr) {
        error = bad(word, "vector " + std::to_string(v) + " is " + whose);
        return false;
    }
    d.vec = static_cast<uint8_t>(v);
    return true;
}

// p's entry at vector v: its seven bytes and an IRET, and the vector.
void drvset(Pc& pc, uint8_t v, const Plugin& p) {
    const uint16_t off = drvoff(v);
    for (uint16_t i = 0; i < 7; ++i) pokeb(pc, drvseg, static_cast<uint16_t>(off + i), p.entry[i]);
    pokeb(pc, drvseg, static_cast<uint16_t>(off + 7), iret);
    pokew(pc, 0, static_cast<uint16_t>(4 * v), off);
    pokew(pc, 0, static_cast<uint16_t>(4 * v + 2), drvseg);
}

// The plug-in at path, or an empty one after the message: a driver that
// cannot be loaded is absent.
Plugin drvopen(const std::string& path) {
    Plugin p;
    std::string why;
    if (!plgopen(path, p, why))
        // The loader's reason may name the path again.
        std::fprintf(stderr, "tarvo: driver %s %s; it is taken as absent\n", shown(path).c_str(),
                     shown(why, whymax).c_str());
    return p;
}

}  // namespace

bool drvcfg(PcConfig& cfg, std::string& error) {
    cfg.drivers.clear();
    const char* s = std::getenv(drvvar);
    const std::string text = s != nullptr ? s : "";
    size_t from = 0;
    for (;;) {
        from = text.find_first_not_of(" \t", from);
        if (from == std::string::npos) break;
        const size_t to = text.find_first_of(" \t", from);
        const std::string word = text.substr(from, to - from);
        from = to;
        DrvOpt d;
        if (!drvword(word, d, error)) return false;
        for (const DrvOpt& o : cfg.drivers) {
            if (o.vec != d.vec) continue;
            const std::string both = " (\"" + shown(o.path) + (o.vec ? "@" + std::to_string(o.vec) : std::string()) +
                                     "\" and \"" + shown(word) + "\")";
            error = std::string(drvvar) + ": two plug-ins at " +
                    (d.vec ? "vector " + std::to_string(d.vec) + both
                           : "user_supplied_driver_interrupt_number" + both + "; give one of them @N");
            return false;
        }
        cfg.drivers.push_back(d);
        if (to == std::string::npos) break;
    }
    return true;
}

namespace {

// Every plug-in of TARVO_DRIVER on its vector; one without a vector at
// intno.
void drvall(Pc& pc, uint8_t intno) {
    for (const DrvOpt& d : pc.cfg.drivers) {
        const uint8_t v = d.vec != 0 ? d.vec : intno;
        pc.drv[v] = drvopen(d.path);
        if (pc.drv[v].lib != nullptr) drvset(pc, v, pc.drv[v]);
    }
}

const DrvOpt* drvini(const Pc& pc) {
    for (const DrvOpt& o : pc.cfg.drivers)
        if (o.vec == 0) return &o;
    return nullptr;
}

}  // namespace

void drvload(Pc& pc) {
    // A plug-in at the ini file's number makes them all wait for pcdrv,
    // which knows that number: a clash with it is found before any of
    // them is loaded.
    if (drvini(pc) == nullptr) drvall(pc, 0);
}

bool pcdrv(Pc& pc, int16_t intno, std::string& error) {
    if (pc.pended) return true;
    pc.pended = true;
    const DrvOpt* d = drvini(pc);
    if (d == nullptr) return true;
    const std::string head =
        std::string(drvvar) + ": \"" + shown(d->path) + "\" goes at user_supplied_driver_interrupt_number, which is ";
    if (intno == 0) {
        // Only the ini file's number is called: a vector given as PATH@N
        // would never be.
        error = head + "0 (no driver) in tarvo.ini; set it there to a vector from 34 to 255";
        return false;
    }
    if (intno < vecmin || intno > vecmax) {
        error = head + std::to_string(intno) + ", outside 34..255";
        return false;
    }
    if (const char* whose = sysuse(intno); whose != nullptr) {
        error = head + std::to_string(intno) + ", " + whose + " vector";
        return false;
    }
    for (const DrvOpt& o : pc.cfg.drivers)
        if (o.vec == intno) {
            error = head + std::to_string(intno) + ", where \"" + shown(o.path) + "@" + std::to_string(o.vec) + "\" goes";
            return false;
        }
    drvall(pc, static_cast<uint8_t>(intno));
    return true;
}

void drvfree(Pc& pc) {
    // Every tarvo_unload before any unloading: a plug-in at two vectors
    // is one shared object.
    for (Plugin& p : pc.drv) plgend(p);
    for (Plugin& p : pc.drv) plgclose(p);
}

void drvint(Pc& pc, uint8_t v, Regs& r) {
    const Plugin& p = pc.drv[v];
    if (p.call == nullptr) return;
    // Only while the vector still points at the plug-in's entry.
    if (peekw(pc, 0, static_cast<uint16_t>(4 * v)) != drvoff(v) ||
        peekw(pc, 0, static_cast<uint16_t>(4 * v + 2)) != drvseg)
        return;
    // The bytes at ES:BX that the call may use lie in ordinary memory,
    // below the frame buffers.
    const uint32_t at = ((static_cast<uint32_t>(r.es) << 4) + r.bx) & (memsize - 1);
    const uint32_t len = r.ax == setup ? 4u : 2u * r.ax;
    if (at + len > egawin) return;
    (void)p.call(r.ax, pc.mem + at);
}

}  // namespace tarvo
