// A user driver for tests: it records its calls in `tstdrv` (tstdrv.h)
// and, with TSTDRV_LOG set, appends a line per event to that file
// ("load", "setup RATE", "acquire N", "unload"). TSTDRV_DECLINE set
// makes it decline to load. Built without TSTDRV_NODRIVER it is a driver;
// with it, a shared object with entry bytes but no tarvo_driver.
#include <cstdio>
#include <cstdlib>

#include "tarvodrv.h"
#include "testing/tstdrv.h"

namespace {

void logln(const char* what, long value) {
    const char* path = std::getenv("TSTDRV_LOG");
    if (path == nullptr) return;
    if (std::FILE* f = std::fopen(path, "a")) {
        if (value < 0) std::fprintf(f, "%s\n", what);
        else std::fprintf(f, "%s %ld\n", what, value);
        std::fclose(f);
    }
}

}  // namespace

extern "C" {

TstDrv tstdrv;

const unsigned char tarvo_entry[7] = {0xE9, 0x04, 0x00, 0xFA, 0xFA, 0xFA, 0xFA};

int tarvo_load(char* why, size_t size) {
    if (std::getenv("TSTDRV_DECLINE") != nullptr) {
        std::snprintf(why, size, "told to by TSTDRV_DECLINE");
        return 1;
    }
    tstdrv = TstDrv{};
    tstdrv.loads = 1;
    logln("load", -1);
    return 0;
}

void tarvo_unload(void) { logln("unload", -1); }

#ifndef TSTDRV_NODRIVER
int tarvo_driver(uint16_t ax, unsigned char* esbx) {
    if (tstdrv.calls < 64) tstdrv.ax[tstdrv.calls] = ax;
    ++tstdrv.calls;
    if (ax == TARVO_SETUP) {
        tstdrv.rate = static_cast<int32_t>(esbx[0] | esbx[1] << 8 | esbx[2] << 16 | static_cast<uint32_t>(esbx[3]) << 24);
        logln("setup", tstdrv.rate);
        return 0;
    }
    logln("acquire", ax);
    const int n = ax - tstdrv.under;
    for (int i = 0; i < n + tstdrv.over; ++i) {
        const auto v = static_cast<uint16_t>(i < n ? tstdrv.base + i : -1);
        esbx[2 * i] = static_cast<unsigned char>(v & 0xFF);
        esbx[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    return 7;  // ignored
}
#endif

}  // extern "C"
