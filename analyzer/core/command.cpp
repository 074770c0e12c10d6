#include "core/command.h"

#include "core/input.h"

namespace tarvo {

namespace {

// Key words: a character code c gives 8192 + c, a key without one its
// scan code times 256.
constexpr int16_t keychr(char c) { return static_cast<int16_t>(8192 + c); }
constexpr int16_t keyf10 = 68 * 256;

bool clicked(const Mouse& m, int16_t r1, int16_t r2) { return inbox(m.col, m.row, 0, 7, r1, r2); }

}  // namespace

Next cmdstg(Analyzer& a) {
    Work& w = a.w;
    Mouse& m = w.ms;
    w.key = keywrd(kbpoll(*a.pc));
    mspress(*a.pc, m.present, 1, m.state, m.count, m.x, m.y);
    if (m.x >= 0) {
        m.col = static_cast<int16_t>(m.x / w.cellw);
        m.row = static_cast<int16_t>(m.y / w.cellh);
    } else {
        m.col = -1;
    }
    w.recalc = false;

    if (w.key == keychr('e') || w.key == keyf10 || clicked(m, 23, 23)) return Next::quit;
    return Next::frame;
}

}  // namespace tarvo
