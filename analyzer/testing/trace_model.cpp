/*
 * Replays trace drawing on a byte image of the screen. Heights become rows, rows become vertical
 * runs, and trmdrw compares each run with the one it last drew to find the columns to touch. Call
 * trmnew first: setpx throws when the buffer is too short.
 */
#include "testing/trace_model.h"

#include <cstddef>
#include <utility>

namespace tarvo::tst {

namespace {

constexpr int plotx = 72;  // pixel x of plot column 0

void setpx(Trmodel& m, int which, int x, int y, bool on) {
    // CGA keeps odd rows 8192 bytes on: x 75, y 3 is byte 8192 + 80 + 9 = 8281, bit 0x10.
    const int off = m.cga ? 8192 * (y % 2) + 80 * (y / 2) + x / 8 : 28000 * which + 80 * y + x / 8;
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    auto& b = m.fb.at(static_cast<std::size_t>(off));
    b = static_cast<uint8_t>(on ? b | bit : b & ~bit);
}

}  // namespace

int trrow(bool cga, int h) {
    h = h < 0 ? 0 : (h > 400 ? 400 : h);
    // Without the cut, height 400 would give row -1.
    if (cga) return h >= 398 ? 0 : 199 - h / 2;
    return h >= 349 ? 0 : 349 - h;
}

std::vector<int> trrun(bool cga, const int16_t* h, int p) {
    const int r = trrow(cga, h[p]);
    if (p == 511) return {r};
    const int s = trrow(cga, h[p + 1]);
    std::vector<int> rows;
    if (s == r) {
        rows.push_back(r);
    } else if (s > r) {  // the neighbour lower on the screen
        // Rows 10 and 13 give 10, 11, 12: the neighbour's row is left to its own column.
        for (int y = r; y < s; ++y) rows.push_back(y);
    } else {
        for (int y = s + 1; y <= r; ++y) rows.push_back(y);
    }
    return rows;
}

void trmnew(Trmodel& m, bool cga, std::vector<uint8_t> fb) {
    m.cga = cga;
    m.fb = std::move(fb);
    for (auto& trace : m.runs)
        for (auto& run : trace) run.clear();
}

void trmdrw(Trmodel& m, int which, const int16_t* h) {
    for (int p = 0; p < 512; ++p) {
        std::vector<int> run = trrun(m.cga, h, p);
        std::vector<int>& old = m.runs[which][p];
        if (run == old) continue;
        // Clearing first keeps rows common to both runs lit.
        for (int y : old) setpx(m, which, plotx + p, y, false);
        for (int y : run) setpx(m, which, plotx + p, y, true);
        old = std::move(run);
    }
}

}  // namespace tarvo::tst
