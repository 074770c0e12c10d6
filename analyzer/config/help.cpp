// Help mode: its own input loop over the graphics screen, one content
// page at a time under the frame.
#include "config/help.h"

#include "core/input/input.h"
#include "display/video.h"
#include "platform/pc.h"

namespace tarvo {

namespace {

constexpr int16_t keypgu = 73 * 256;
constexpr int16_t keypgd = 81 * 256;
constexpr int16_t menupg = 11;

// Paging, indexed by the current page 1..19 (entry 0 unused). PgDn runs
// the ring 1 10 2 3 4 5 6 7 17 8 12 15 16 9 13 14 18 19; the menu page 11
// leads on to 12 and back to 1.
constexpr int8_t pgdn[hlpnpg] = {0, 10, 3, 4, 5, 6, 7, 17, 12, 13, 2, 12, 15, 14, 18, 16, 9, 8, 19, 1};
constexpr int8_t pgup[hlpnpg] = {0, 19, 10, 2, 3, 4, 5, 6, 17, 16, 1, 1, 8, 9, 13, 12, 15, 7, 14, 18};

// A key, or a click in columns c1..c2 and rows r1..r2, that selects a page.
struct Pick {
    int16_t key, alt;  // key words; alt 0: none
    int8_t c1, c2, r1, r2;
    int8_t page;
};

// Commands of the status panel: the same key as on the analyzer screen,
// or a click on the command's place on the panel, which stays visible.
constexpr Pick panel[] = {
    {keychr('s'), 0, 0, 7, 0, 1, 10},
    {keychr('f'), 0, 0, 7, 3, 4, 2},
    {keychr('r'), 0, 0, 7, 6, 8, 3},
    {keychr('w'), 0, 0, 7, 11, 11, 4},
    {keychr('a'), 0, 0, 7, 12, 12, 5},
    {keychr('h'), 0, 0, 7, 13, 13, 6},
    {keychr('l'), 0, 0, 7, 14, 14, 7},
    {keychr('g'), 0, 0, 7, 15, 15, 17},
    {keyf10, keychr('e'), 0, 7, 23, 23, 8},
};

// The subjects of the menu page: a digit anywhere, a click on its line
// only while the menu is shown.
constexpr Pick menu[] = {
    {keychr('1'), 0, 10, 30, 11, 11, 12},
    {keychr('2'), 0, 10, 30, 12, 12, 15},
    {keychr('3'), 0, 10, 30, 13, 13, 16},
    {keychr('4'), 0, 10, 30, 14, 14, 9},
    {keychr('5'), 0, 10, 30, 15, 15, 13},
    {keychr('6'), 0, 10, 30, 16, 16, 14},
    {keychr('7'), 0, 10, 30, 17, 17, 18},
    {keychr('8'), 0, 10, 30, 18, 18, 19},
};

bool picked(const Pick& p, int16_t key, int16_t col, int16_t row) {
    return key == p.key || (p.alt != 0 && key == p.alt) || inbox(col, row, p.c1, p.c2, p.r1, p.r2);
}

// What one poll asks for.
enum class Ask : uint8_t { none, page, leave };

// The tests in their order; the first that matches decides, except that
// the dump ("*") goes on to the menu tests.
Ask decide(int16_t key, int16_t col, int16_t row, int16_t cur, const Hlpdmp& dump, int16_t jdsp,
           int16_t& req) {
    if (key == keychr('?') || inbox(col, row, 10, 70, 5, 5)) return Ask::leave;
    if (key == keychr('o') || key == keychr('0') || inbox(col, row, 10, 70, 4, 4)) {
        req = menupg;
        return Ask::page;
    }
    if (key == keypgu) {
        req = pgup[cur];
        return Ask::page;
    }
    if (key == keypgd) {
        req = pgdn[cur];
        return Ask::page;
    }
    for (const Pick& p : panel) {
        if (picked(p, key, col, row)) {
            req = p.page;
            return Ask::page;
        }
    }
    if (key == keychr('*') && dump.run != nullptr) dump.run(dump.ctx, jdsp);
    if (cur != menupg) row = -1;
    for (const Pick& p : menu) {
        if (picked(p, key, col, row)) {
            req = p.page;
            return Ask::page;
        }
    }
    return Ask::none;
}

}  // namespace

void hlpmod(Video& v, int16_t mouse, int16_t jdsp, int16_t cellw, int16_t cellh, const Hlpdmp& dump) {
    Pc& pc = *v.pc;
    hlpscn(v, 0);
    hlpscn(v, 1);
    int16_t cur = 1;
    msshow(pc, mouse);
    while (!pcquit(pc)) {
        // A rest point each pass, with the page drawn: a snap behind a
        // key of help shows the page the key chose.
        pcrest(pc, "help waits for a key or a click");
        const int16_t key = keywrd(kbpoll(pc));
        int16_t state = 0, count = 0, x = -1, y = -1;
        mspress(pc, mouse, 1, state, count, x, y);
        int16_t col = -1, row = -1;
        if (x >= 0) {
            col = static_cast<int16_t>(x / cellw);
            row = static_cast<int16_t>(y / cellh);
        }
        int16_t req = 0;
        const Ask ask = decide(key, col, row, cur, dump, jdsp, req);
        if (ask == Ask::leave) break;
        if (ask == Ask::page && req != cur) {
            mshide(pc, mouse);
            hlpscn(v, cur);
            hlpscn(v, req);
            cur = req;
            msshow(pc, mouse);
        }
    }
    mshide(pc, mouse);
    hlpscn(v, cur);
    hlpscn(v, 0);
}

}  // namespace tarvo
