/*
 * Turns setting codes into block sizes, panel labels and the EGA palette. The point-count getters
 * clamp a code to their shared table and the label getters fall back to filler text, so a bad code
 * reads outside neither. Only setdef changes the settings or the working state.
 */
#include "core/settings.h"

#include "display/video.h"

namespace tarvo {

namespace {

struct Points {
    int16_t n;
    int16_t log2n;
};
// Each n must equal 2 to the power log2n, since npts and lgpts return them separately.
constexpr Points points[5] = {{1024, 10}, {512, 9}, {256, 8}, {128, 7}, {64, 6}};

int16_t resix(int16_t jres) {
    if (jres < 1) return 0;
    if (jres > 5) return 4;
    return static_cast<int16_t>(jres - 1);
}

// Looks up code - first in a table, or the table's filler when out of range.
template <int Count>
const char* pick(const char* const (&table)[Count], int16_t code, int16_t first,
                 const char* filler) {
    // Code 0 with first 1 gives -1, hence the filler.
    const int i = code - first;
    return i >= 0 && i < Count ? table[i] : filler;
}

// The EGA's power-on colours of palette registers 1..15.
constexpr uint8_t egadef[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

void setdef(AnalyzerSettings& s, Work& w) {
    // This resets jdsp too, so an adapter number stored there is lost.
    s = AnalyzerSettings{};
    w.recalc = true;
}

int16_t npts(int16_t jres) { return points[resix(jres)].n; }
int16_t lgpts(int16_t jres) { return points[resix(jres)].log2n; }

const char* srclbl(int16_t jsrc) {
    static const char* const t[] = {"DemoData", "Dal/Spry", "DiskFile", "DiskFile", "UserDrvr"};
    return pick(t, jsrc, 1, "????????");
}
const char* funlbl(int16_t jfun) {
    static const char* const t[] = {"Spectrum", "Waveform", "Cepstrum"};
    return pick(t, jfun, 1, "????????");
}
const char* wdwlbl(int16_t jwdw) {
    static const char* const t[] = {"Rect", "Hamm", "Blck"};
    return pick(t, jwdw, 1, "????");
}
const char* avglbl(int16_t javg) {
    static const char* const t[] = {" x3", "off"};
    return pick(t, javg, 1, "???");
}
const char* hldlbl(int16_t jhld) {
    static const char* const t[] = {"off", "max"};
    return pick(t, jhld, 1, "???");
}
const char* grtlbl(int16_t jgrat) {
    static const char* const t[] = {"none", "dot ", "line", "grid"};
    // Counts from 0, as "none" is itself a code.
    return pick(t, jgrat, 0, "????");
}

void mkpal(const AnalyzerSettings& s, uint8_t pal[17]) {
    const auto colour = [](int16_t c) { return static_cast<uint8_t>(c); };
    for (int i = 0; i < 17; ++i) pal[i] = 0;
    pal[0] = colour(s.background_color);
    // These defaults must go in first, so that the settings' colours below replace entries 1, 2, 4
    // and 8.
    for (int k = 1; k <= 15; ++k) pal[uicolr[k]] = egadef[k];
    pal[1] = colour(s.waveform_a_color);
    pal[2] = colour(s.waveform_b_color);
    pal[4] = colour(s.graticule_color);
    pal[8] = colour(s.marker_color);
    pal[16] = colour(s.background_color);
}

}  // namespace tarvo
