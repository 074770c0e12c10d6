#include "display/plot.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "display/video.h"
#include "platform/pc.h"

namespace tarvo {

namespace {

constexpr int ncol = 512;     // plot columns
constexpr int col0 = 9;       // byte column of plot column 0
constexpr int16_t top = 400;  // highest height in the row table

// planes() selections: read plane in the high byte, write planes low.
enum Planes : uint16_t {
    plngrt = 0x0204,  // graticule
    plntrc = 0x0003,  // both trace planes, for erasing
    plnall = 0x000F,  // the resting state
};

// Graticule rows: heights 350 (row 0) down to 30, 40 units apart.
constexpr int16_t grtrow[9] = {350, 310, 270, 230, 190, 150, 110, 70, 30};

uint16_t addr(const Video& v, int16_t h, int p) {
    return static_cast<uint16_t>(v.rowtab[h] + col0 + p / 8);
}
uint8_t bit(int p) { return static_cast<uint8_t>(0x80 >> (p % 8)); }

// The accesses of plotrc: every old pixel cleared, then every new one
// set; in each half, column p = 8 c + b takes place 64 b + c, so that
// neighbouring accesses reach different bytes (none waits for the one
// before) and the last one is the new pixel of column 511. Each column
// has a bit of its own in the byte it reaches at any height, so, as long
// as the plane read is one of those written (the live trace reads and
// writes plane 1), the accesses of different columns commute: the planes
// come out as clearing and setting column by column leaves them, and the
// last access (which leaves the latches) is the same one. With the plane
// read not written, a write would carry the other columns' bits of the
// plane read, and the order would matter.
constexpr int nacc = 2 * ncol;
constexpr int place(int p) { return 64 * (p % 8) + p / 8; }
struct Masks {
    uint8_t keep[nacc] = {};
    uint8_t flip[nacc] = {};
};
constexpr Masks makemasks() {
    Masks m;
    for (int p = 0; p < ncol; ++p) {
        const auto b = static_cast<uint8_t>(0x80 >> (p % 8));
        m.keep[place(p)] = m.keep[ncol + place(p)] = static_cast<uint8_t>(~b);
        m.flip[ncol + place(p)] = b;
    }
    return m;
}
constexpr Masks plotmasks = makemasks();

// The joined style. Rows are counted from the top row of the row table:
// row k holds the heights whose byte offset is the k-th distinct one met
// from height 400 down (on both adapters the screen row: EGA heights
// 349..400 on row 0, CGA two heights a row). The row table runs
// monotonically, so the heights of one row lie together.
struct Rows {
    int16_t of[top + 1];    // row of each height
    uint16_t off[top + 1];  // byte offset of each row
};

void mkrows(const Video& v, Rows& r) {
    int16_t k = 0;
    r.off[0] = v.rowtab[top];
    r.of[top] = 0;
    for (int y = top - 1; y >= 0; --y) {
        if (v.rowtab[y] != v.rowtab[y + 1]) r.off[++k] = v.rowtab[y];
        r.of[y] = k;
    }
}

// The run of every column for heights h (the rule in plot.h): its top
// row and its length in rows.
void mkruns(const Rows& r, const int16_t* h, int16_t* rtop, int16_t* rlen) {
    int a = r.of[h[0]];
    for (int p = 0; p + 1 < ncol; ++p) {
        const int b = r.of[h[p + 1]];
        // Rows grow downwards: b below a gives a .. b - 1, above b + 1 .. a,
        // equal a alone.
        const int lo = std::min(a, b + 1);
        const int hi = std::max(a, b - 1);
        rtop[p] = static_cast<int16_t>(lo);
        rlen[p] = static_cast<int16_t>(hi - lo + 1);
        a = b;
    }
    rtop[ncol - 1] = static_cast<int16_t>(a);
    rlen[ncol - 1] = 1;
}

// Rows from .. to - 1 of m get bit b; lo .. hi - 1 widens to hold them.
void mark(uint8_t* m, int from, int to, uint8_t b, int& lo, int& hi) {
    if (from >= to) return;
    for (int k = from; k < to; ++k) m[k] = static_cast<uint8_t>(m[k] | b);
    lo = std::min(lo, from);
    hi = std::max(hi, to);
}

// Moves a trace's runs (rtop, rlen) to the new ones (ntop, nlen) in the
// planes selected, and records them. Byte column by byte column, each row
// where one of its eight columns changes its run takes one
// read-modify-write, top to bottom: the bits of the changed columns whose
// old run holds the row and whose new one does not are cleared, those
// whose new run holds it are set (the old run cleared, the new one set),
// every other bit of the byte is kept. A column whose run is unchanged is
// not touched. With the plane read among those written, as plotrc wants,
// no access carries another plane's bits. The accesses go out through t's
// arrays in batches, one before a byte column could overflow them.
//
// The rows are swept once per byte column: each changed column puts its
// bit on the row where its old and its new run begin and on the row after
// each ends, and the masks of the rows follow from these marks. On one
// row ends are taken before begins: one column's run may begin where
// another's, or its own other run, ends; an empty run (none drawn) puts
// no mark.
void mvruns(Video& v, Trace& t, const Rows& r, int16_t* rtop, int16_t* rlen, const int16_t* ntop,
            const int16_t* nlen) {
    // Bits of the runs beginning and ending on each row (an end is the
    // row after the run), old and new.
    uint8_t obeg[top + 2] = {}, oend[top + 2] = {}, nbeg[top + 2] = {}, nend[top + 2] = {};
    int n = 0;
    for (int c = 0; c < ncol / 8; ++c) {
        int lo = top + 1, hi = 0;
        for (int b = 0; b < 8; ++b) {
            const int p = 8 * c + b;
            if (rtop[p] == ntop[p] && rlen[p] == nlen[p]) continue;
            const uint8_t m = bit(p);
            if (rlen[p] > 0) {
                obeg[rtop[p]] = static_cast<uint8_t>(obeg[rtop[p]] | m);
                oend[rtop[p] + rlen[p]] = static_cast<uint8_t>(oend[rtop[p] + rlen[p]] | m);
                lo = std::min(lo, static_cast<int>(rtop[p]));
                hi = std::max(hi, rtop[p] + rlen[p]);
            }
            if (nlen[p] > 0) {
                nbeg[ntop[p]] = static_cast<uint8_t>(nbeg[ntop[p]] | m);
                nend[ntop[p] + nlen[p]] = static_cast<uint8_t>(nend[ntop[p] + nlen[p]] | m);
                lo = std::min(lo, static_cast<int>(ntop[p]));
                hi = std::max(hi, ntop[p] + nlen[p]);
            }
            rtop[p] = ntop[p];
            rlen[p] = nlen[p];
        }
        if (lo >= hi) continue;
        if (n + (hi - lo) > nacc) {
            rmwb(*v.pc, v.fbseg, Rmws{t.off, t.keep, t.flip, n});
            n = 0;
        }
        uint8_t old = 0, now = 0;  // the columns whose old, new run holds row k
        for (int k = lo; k < hi; ++k) {
            old = static_cast<uint8_t>((old & ~oend[k]) | obeg[k]);
            now = static_cast<uint8_t>((now & ~nend[k]) | nbeg[k]);
            obeg[k] = oend[k] = nbeg[k] = nend[k] = 0;
            const auto ch = static_cast<uint8_t>(old | now);
            if (ch == 0) continue;
            t.off[n] = static_cast<uint16_t>(r.off[k] + col0 + c);
            t.keep[n] = static_cast<uint8_t>(~ch);
            t.flip[n] = now;
            ++n;
        }
        oend[hi] = nend[hi] = 0;
    }
    if (n > 0) rmwb(*v.pc, v.fbseg, Rmws{t.off, t.keep, t.flip, n});
}

// A joined trace of heights h moved from its runs (rtop, rlen) to theirs.
void jnmove(Video& v, Trace& t, const int16_t* h, int16_t* rtop, int16_t* rlen) {
    Rows r;
    mkrows(v, r);
    int16_t ntop[ncol], nlen[ncol];
    mkruns(r, h, ntop, nlen);
    mvruns(v, t, r, rtop, rlen, ntop, nlen);
}

void jnlive(Video& v, Trace& t) { jnmove(v, t, t.nw, t.ltop, t.llen); }

void jnhold(Video& v, Trace& t) {
    for (int p = 0; p < ncol; ++p)
        if (t.held[p] < t.nw[p]) t.held[p] = t.nw[p];
    jnmove(v, t, t.held, t.htop, t.hlen);
}

// Every row of a byte column that a run of either trace holds is stored
// 0 in the planes selected (both trace planes), and the runs are
// forgotten.
void jnclr(Video& v, Trace& t) {
    Rows r;
    mkrows(v, r);
    uint8_t any[top + 1] = {};
    for (int c = 0; c < ncol / 8; ++c) {
        int lo = top + 1, hi = 0;
        for (int p = 8 * c; p < 8 * c + 8; ++p) {
            mark(any, t.ltop[p], t.ltop[p] + t.llen[p], 1, lo, hi);
            mark(any, t.htop[p], t.htop[p] + t.hlen[p], 1, lo, hi);
        }
        for (int k = lo; k < hi; ++k) {
            if (any[k] == 0) continue;
            pokeb(*v.pc, v.fbseg, static_cast<uint16_t>(r.off[k] + col0 + c), 0);
            any[k] = 0;
        }
    }
    std::memset(t.ltop, 0, sizeof t.ltop);
    std::memset(t.llen, 0, sizeof t.llen);
    std::memset(t.htop, 0, sizeof t.htop);
    std::memset(t.hlen, 0, sizeof t.hlen);
}

void xorb(Video& v, uint16_t off, uint8_t mask) {
    pokeb(*v.pc, v.fbseg, off, static_cast<uint8_t>(peekb(*v.pc, v.fbseg, off) ^ mask));
}

int16_t limit(int16_t h) { return h < 0 ? 0 : (h > top ? top : h); }

void lines(Video& v) {
    for (int16_t h : grtrow)
        for (int c = 9; c <= 72; ++c) xorb(v, static_cast<uint16_t>(v.rowtab[h] + c), 0xFF);
}

void egagrt(Video& v, int16_t style) {
    planes(v, plngrt);
    switch (style) {
    case 1:
        for (int16_t h : grtrow) {
            const uint16_t row = v.rowtab[h];
            xorb(v, static_cast<uint16_t>(row + 8), 0x0F);
            xorb(v, static_cast<uint16_t>(row + 73), 0xF0);
            for (int c = 9; c <= 72; c += 3) xorb(v, static_cast<uint16_t>(row + c), 0x10);
        }
        break;
    case 2:
        lines(v);
        break;
    case 3:
        lines(v);
        // Vertical lines every 64 pixels and at the right edge, from row 0
        // (visited twice, so the top line stays whole) to 16 rows below the
        // lowest graticule row.
        for (int16_t h = 350; h >= 14; --h) {
            const uint16_t row = v.rowtab[h];
            for (int c = 9; c <= 65; c += 8) xorb(v, static_cast<uint16_t>(row + c), 0x80);
            xorb(v, static_cast<uint16_t>(row + 72), 0x01);
        }
        break;
    default:
        break;
    }
    planes(v, plnall);
}

// CGA: tick marks stored (not combined) at both sides, whatever the style.
void cgagrt(Video& v) {
    for (int16_t h = 400; h >= 40; h = static_cast<int16_t>(h - 40)) {
        const uint16_t row = v.rowtab[h];
        pokeb(*v.pc, v.fbseg, static_cast<uint16_t>(row + 8), 0x56);
        pokeb(*v.pc, v.fbseg, static_cast<uint16_t>(row + 73), 0xEA);
    }
}

}  // namespace

void plotrc(Video& v, Trace& t, const int16_t* heights, int16_t count) {
    // Through a copy, which the compiler knows is not t.nw, so that the
    // limits take whole vectors.
    int16_t in[ncol];
    std::memcpy(in, heights, sizeof in);
    for (int p = 0; p < ncol; ++p) t.nw[p] = limit(in[p]);
    if (count <= 256) {
        const int f = count > 128 ? 2 : count > 64 ? 4 : count > 32 ? 8 : 16;
        // From the right so that no height is overwritten before it is copied.
        for (int p = ncol - 1; p >= 0; --p) t.nw[p] = t.nw[p / f];
    }
    if (t.jtrc == 1) {
        jnlive(v, t);
        std::memcpy(t.shown, t.nw, sizeof t.shown);
        return;
    }
    // Place by place: column p = 8 c + b at place(p) = 64 b + c.
    uint16_t* off = t.off;
    for (const int16_t* h : {t.shown, t.nw})
        for (int b = 0; b < 8; ++b, off += 64)
            for (int c = 0; c < 64; ++c) off[c] = static_cast<uint16_t>(v.rowtab[h[8 * c + b]] + col0 + c);
    rmwb(*v.pc, v.fbseg, Rmws{t.off, plotmasks.keep, plotmasks.flip, nacc});
    std::memcpy(t.shown, t.nw, sizeof t.shown);
}

void maxhld(Video& v, Trace& t) {
    if (t.jtrc == 1) {
        jnhold(v, t);
        return;
    }
    int n = 0;
    for (int p = 0; p < ncol; ++p) {
        if (t.held[p] < t.nw[p]) {
            // The old pixel of the column cleared, then the new one set.
            t.off[n] = addr(v, t.held[p], p);
            t.off[n + 1] = addr(v, t.nw[p], p);
            t.keep[n] = t.keep[n + 1] = static_cast<uint8_t>(~bit(p));
            t.flip[n] = 0;
            t.flip[n + 1] = bit(p);
            n += 2;
            t.held[p] = t.nw[p];
        }
    }
    rmwb(*v.pc, v.fbseg, Rmws{t.off, t.keep, t.flip, n});
}

void clrtrc(Video& v, Trace& t) {
    planes(v, plntrc);
    for (int p = 0; p < ncol; ++p) {
        pokeb(*v.pc, v.fbseg, addr(v, t.held[p], p), 0);
        pokeb(*v.pc, v.fbseg, addr(v, t.nw[p], p), 0);
        t.held[p] = 0;
        t.shown[p] = 0;
    }
    jnclr(v, t);
    planes(v, plnall);
}

void gratic(Video& v, int16_t style) {
    if (v.adapter == 2)
        egagrt(v, style);
    else
        cgagrt(v);
}

}  // namespace tarvo
