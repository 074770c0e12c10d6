#include "sources/source.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "config/report/error_box.h"
#include "config/report/console_pause.h"
#include "sources/int_file.h"
#include "sources/user_driver.h"

#include "platform/pc.h"

namespace tarvo {

namespace {

void zeros(int16_t n, int16_t* samples) {
    const int len = n < 0 ? 0 : (n > 1024 ? 1024 : n);
    std::memset(samples, 0, sizeof(int16_t) * static_cast<size_t>(len));
}

}  // namespace

void getsig(Sources& src, Pc& pc, Video& v, int16_t jsrc, int16_t intno, int16_t n, int16_t* samples,
            float* reals) {
    switch (jsrc) {
    case 1:
        demsig(src.demo, pc, v, n, samples);
        return;
    case 2: {
        // A block the board did not deliver is zeros. A missing board is
        // reported once for each set-up of source 2; a failing feed once
        // for each failure: these boxes take their keys.
        const int16_t status = adcsig(src.board, pc, n, samples);
        if (status != 0) zeros(n, samples);
        if (status == 2 && !src.board.told) {
            src.board.told = true;
            errbox(v, "No A/D board found: set TARVO_BOARD (see tarvo --help)", Boxkey::take);
        }
        char why[60];
        if (pcfeed(pc, why, sizeof why)) errbox(v, why, Boxkey::take);
        return;
    }
    case 3:
        intsig(src.dat, v, n, samples);
        return;
    case 4:
        relsig(src.rel, src.dat, v, n, samples, reals);
        return;
    case 5: {
        int16_t status = 0;
        usrsig(pc, intno, n, samples, &status);
        if (status != 0) {
            zeros(n, samples);
            errbox(v, "User supplied TSR driver not present or responds with error");
        }
        return;
    }
    default: {
        char line[16];
        std::snprintf(line, sizeof line, "jsrc=%4d\n", jsrc);
        conout(pc, line);
        conpau(pc, "?getsig: bad signal source");
        demsig(src.demo, pc, v, n, samples);
        return;
    }
    }
}

void setsig(Sources& src, Pc& pc, int16_t jsrc, int16_t intno, int32_t srate) {
    switch (jsrc) {
    case 1:
    case 3:
    case 4:
        return;  // the file sources are opened by the dialogue or the command line
    case 2: {
        // The low 16 bits of the rounded divisor; it is meaningful for 96
        // to 80000 samples/s. No rate below 1 is loaded.
        if (srate < 1) return;
        src.board.told = false;
        const auto div = static_cast<int32_t>(std::lround(adcclk / srate));
        int16_t word = static_cast<int16_t>(static_cast<uint16_t>(div & 0xFFFF));
        adcsig(src.board, pc, -1, &word);
        return;
    }
    case 5: {
        int16_t status = 0;  // not examined: a missing driver shows at acquisition
        usrsig(pc, intno, -1, &srate, &status);
        return;
    }
    default:
        conpau(pc, "?setsig: bad signal source");
        return;
    }
}

}  // namespace tarvo
