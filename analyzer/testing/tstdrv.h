// The test driver's record, shared by the plug-in (tstdrv.cpp) and the
// tests, which reach it by tstrec once the plug-in is loaded.
#pragma once

#include <cstdint>
#include <string>

struct TstDrv {
    int loads = 0;          // tarvo_load calls
    int calls = 0;          // tarvo_driver calls
    uint16_t ax[64] = {};   // AX of the first 64 calls
    int32_t rate = 0;       // the last set-up call's rate
    int16_t base = 100;     // an acquisition writes base + i to sample i
    int16_t under = 0;      // ... but leaves the last `under` samples out
    int16_t over = 0;       // ... and writes `over` words of -1 beyond them
};

namespace tarvo::tst {

// The record of the test driver at `path` while something has it loaded;
// nullptr when nothing has.
TstDrv* tstrec(const std::string& path);

}  // namespace tarvo::tst
