#include "core/input/input.h"
#include "core/panel.h"
#include "display/video.h"

namespace tarvo {

namespace {

constexpr int16_t plotx = 72;  // pixel x of plot column 0

bool inplot(int16_t col, int16_t row) { return inbox(col, row, 9, 72, 0, 23); }

}  // namespace

void rdout(Video& v, Work& w, int16_t jfun, int32_t srate) {
    Msinfo& m = w.ms;
    int16_t buttons = 0, x = -1, y = -1;
    msstat(*v.pc, m.present, buttons, x, y);
    if (buttons != 0) {
        m.state = 1;
        m.x = x;
        m.y = y;
    }
    if (m.x >= 0) {
        m.col = static_cast<int16_t>(m.x / w.cellw);
        m.row = static_cast<int16_t>(m.y / w.cellh);
    } else {
        m.col = -1;
    }
    m.inplot = inplot(m.col, m.row);

    const uint16_t colr = uicolr[12];
    if (w.rdcol >= 0 && !m.inplot) {
        gtext(v, 0, 18, colr, "       ");
        gtext(v, 0, 19, colr, "       ");
        w.rdcol = -1;
    }
    if ((jfun == 1 || jfun == 3) && m.state != 0 && m.inplot) {
        w.rdcol = 0;
        w.rdrow = 18;
        // 512 columns span 0 .. srate/2: srate * (x - 72) / 1024 Hz, in
        // 32-bit arithmetic (wider here so that an overflow only wraps).
        const int64_t prod = static_cast<int64_t>(srate) * (m.x - plotx);
        int32_t f = static_cast<int32_t>(static_cast<uint32_t>(prod / 1024));
        if (jfun == 3) f = static_cast<int32_t>(static_cast<uint32_t>(srate / 2) - static_cast<uint32_t>(f));
        w.mfreq = f;
        gtext(v, 4, 18, colr, "   ");
        gnum(v, 0, 18, colr, static_cast<uint16_t>(f));
        gtext(v, -1, -1, colr, f < 10000 ? " Hz" : "Hz");
        // 10 dB per 40 pixels on EGA, per 20 on CGA; 0 dB at the top.
        w.ppdb = static_cast<int16_t>(w.cellh == 8 ? 2 : 4);
        w.mlevel = static_cast<int16_t>(m.y / w.ppdb);
        gtext(v, 4, 19, colr, "   ");
        gtext(v, 0, 19, colr, "-");
        gnum(v, -1, -1, colr, static_cast<uint16_t>(w.mlevel));
        gtext(v, -1, -1, colr, " db");
    }
}

}  // namespace tarvo
