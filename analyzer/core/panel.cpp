/*
 * Draws the status panel on the left of the screen and the two frequency labels on row 24. A
 * display restart draws the whole panel through drwpnl, while a resolution change redraws only its
 * own rows through drwres. Both take the resolution text from reslbl, which pads it to a fixed
 * width so that a new text covers the old one.
 */
#include "core/panel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/video.h"

namespace tarvo {

namespace {

uint16_t ui(int k) { return uicolr[k]; }

// Name in UI colour 10, value in UI colour 2 right after it.
void field(Video& v, int16_t row, const char* name, const char* value) {
    gtext(v, 0, row, ui(10), name);
    // The value starts at the name's length, 4 for "Avg:" and 5 for "Grat:"; the commands rewrite
    // values at these same columns.
    gtext(v, static_cast<int16_t>(std::strlen(name)), row, ui(2), value);
}

// A one-decimal number right-aligned in 4 characters, without the zero
// before the point; "****" when it does not fit. Halves round away from 0.
void onedec(double x, char out[5]) {
    const double tenths = std::floor(std::fabs(x) * 10.0 + 0.5);
    // A value that rounds to zero gets no sign.
    const bool neg = x < 0.0 && tenths > 0.0;
    // Negated so that a NaN also ends in asterisks, before the cast to int.
    if (!(tenths < (neg ? 100.0 : 1000.0))) {  // "-9.9" and "99.9" are the widest
        std::memcpy(out, "****", 5);
        return;
    }
    // Built from the right: tenths digit, point, then the integer digits.
    int t = static_cast<int>(tenths);
    char num[5] = "    ";
    int at = 3;
    num[at--] = static_cast<char>('0' + t % 10);
    num[at--] = '.';
    for (t /= 10; t > 0; t /= 10) num[at--] = static_cast<char>('0' + t % 10);
    // The limit above leaves a cell for the sign: -9.9 fills cells 1 to 3, so it lands in cell 0.
    if (neg) num[at] = '-';
    std::memcpy(out, num, 5);
}

// An integer right-aligned in width characters, asterisks when too wide.
void intfld(long long x, int width, char* out) {
    char num[24];
    const int len = std::snprintf(num, sizeof num, "%lld", x);
    if (len > width) {
        std::memset(out, '*', static_cast<size_t>(width));
    } else {
        std::memset(out, ' ', static_cast<size_t>(width - len));
        std::memcpy(out + (width - len), num, static_cast<size_t>(len));
    }
    out[width] = '\0';
}

}  // namespace

// 20000 samples/s over 1024 points is 19.53, giving "19.5 Hz ".
void reslbl(int32_t srate, int16_t n, char out[10]) {
    const float v = static_cast<float>(srate) / static_cast<float>(n);
    char num[5];
    const char* unit = " Hz ";
    if (v < 100.0f) {
        onedec(v, num);
    } else if (v < 1000.0f) {
        intfld(static_cast<long long>(v), 4, num);
    } else {
        onedec(static_cast<double>(v) / 1000.0, num);
        unit = " kHz";
    }
    std::snprintf(out, 10, "%s%s", num, unit);
}

void drwres(Video& v, int32_t srate, int16_t jres) {
    char lbl[10];
    reslbl(srate, npts(jres), lbl);
    gtext(v, 0, 7, ui(2), lbl);
    // Blanked first, so a shorter count leaves no digits of a longer one.
    gtext(v, 0, 8, ui(2), "     ");
    gnum(v, 0, 8, ui(2), static_cast<uint16_t>(npts(jres)));
    gtext(v, 5, 8, ui(2), "Pts");
}

// Rows must match the click rows tested in cmdstg.
void drwpnl(Video& v, const AnalyzerSettings& s) {
    gtext(v, 0, 0, ui(10), "Sig Src");
    gtext(v, 0, 1, ui(2), srclbl(s.jsrc));
    gtext(v, 0, 3, ui(10), "Function");
    gtext(v, 0, 4, ui(2), funlbl(s.jfun));
    gtext(v, 0, 6, ui(10), "Frq Res");
    char lbl[10];
    reslbl(s.srate, npts(s.jres), lbl);
    gtext(v, 0, 7, ui(2), lbl);
    gnum(v, 0, 8, ui(2), static_cast<uint16_t>(npts(s.jres)));
    gtext(v, 5, 8, ui(2), "Pts");
    field(v, 11, "Wdw:", wdwlbl(s.jwdw));
    field(v, 12, "Avg:", avglbl(s.javg));
    field(v, 13, "Hld:", hldlbl(s.jhld));
    field(v, 14, "scL:", "10db");
    field(v, 15, "Grat:", grtlbl(s.jgrat));
    gtext(v, 0, 21, ui(10), " HELP ");
    gtext(v, 0, 23, ui(10), " EXIT ");
}

void frqlbl(Video& v, int16_t jfun, uint16_t color, int32_t flo, int32_t fhi) {
    // The cepstrum's axis runs downwards, as rdout also assumes.
    if (jfun == 3) {
        const int32_t f = flo;
        flo = fhi;
        fhi = f;
    }
    char num[8];
    char lbl[12];
    intfld(flo, 6, num);
    std::snprintf(lbl, sizeof lbl, "%s Hz", num);
    gtext(v, 3, 24, color, lbl);
    intfld(fhi, 6, num);
    std::snprintf(lbl, sizeof lbl, "%s Hz", num);
    gtext(v, 67, 24, color, lbl);
}

}  // namespace tarvo
