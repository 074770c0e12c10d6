#include "core/input/input.h"
#include "core/panel.h"
#include "display/video.h"

namespace tarvo {

namespace {

constexpr int16_t plotx = 72;  // pixel x of plot column 0

bool inplot(int16_t col, int16_t row) { return inbox(col, row, 9, 72, 0, 23); }

// f (0 .. 500000) as the readout shows it, 7 characters left-aligned
// and padded with blanks: "1500 Hz", "19960Hz", "250 kHz".
void frqtxt(int32_t f, char text[8]) {
    const bool khz = f >= 100000;
    int32_t n = khz ? f / 1000 : f;
    char digits[6];
    int len = 0;
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 && len < 5);
    int at = 0;
    while (len > 0) text[at++] = digits[--len];
    const char* unit = khz ? " kHz" : at < 5 ? " Hz" : "Hz";
    while (*unit) text[at++] = *unit++;
    while (at < 7) text[at++] = ' ';
    text[7] = '\0';
}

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
        // 512 columns span 0 .. srate/2: srate * (x - 72) / 1024 Hz. The
        // 7-character field takes five digits and "Hz"; from 100 kHz up
        // (rates above 200000) whole kHz and " kHz".
        const int64_t prod = static_cast<int64_t>(srate) * (m.x - plotx);
        int32_t f = static_cast<int32_t>(prod / 1024);
        if (jfun == 3) f = srate / 2 - f;
        w.mfreq = f;
        char text[8];
        frqtxt(f, text);
        gtext(v, 0, 18, colr, text);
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
