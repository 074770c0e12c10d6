#include "core/command.h"

#include "config/help.h"
#include "config/dump.h"
#include "core/input/input.h"
#include "core/panel.h"
#include "platform/pc.h"
#include "sources/select.h"

namespace tarvo {

namespace {

constexpr int16_t srcrel = 4;  // the real-file source: no cepstrum

bool clicked(const Msinfo& m, int16_t r1, int16_t r2) { return inbox(m.col, m.row, 0, 7, r1, r2); }

// A command's key typed or its panel rows clicked this frame.
bool wanted(const Work& w, char key, int16_t r1, int16_t r2) {
    return w.key == keychr(key) || clicked(w.ms, r1, r2);
}

// A setting's new value over the old one, in UI colour 2.
void value(Analyzer& a, int16_t col, int16_t row, const char* label) { gtext(a.v, col, row, uicolr[2], label); }

// What the trace shows has changed: both traces go, and the real file is
// transformed again.
void retrace(Analyzer& a) {
    clrtrc(a.v, a.tr);
    a.w.recalc = true;
}

// Text mode, the source dialogue, then the whole screen again through the
// display restart, whose setsig call sets the chosen source up.
Next srccmd(Analyzer& a) {
    AnalyzerSettings& s = a.s;
    clrtrc(a.v, a.tr);
    vidend(a.v);
    if (!selsrc(a.src, *a.pc, s.jsrc, s.javg, s.srate)) return Next::quit;  // the console input ended
    if (s.jfun == 3 && s.jsrc == srcrel) s.jfun = 1;
    a.w.recalc = true;
    return Next::restart;
}

void avgcmd(Analyzer& a) {
    AnalyzerSettings& s = a.s;
    s.javg = static_cast<int16_t>(3 - s.javg);
    fftavg(a.dsp, s.javg);
    value(a, 4, 12, avglbl(s.javg));
    retrace(a);
}

void hldcmd(Analyzer& a) {
    AnalyzerSettings& s = a.s;
    s.jhld = static_cast<int16_t>(3 - s.jhld);
    value(a, 4, 13, hldlbl(s.jhld));
    retrace(a);  // clrtrc also forgets the held maximum
}

void wdwcmd(Analyzer& a) {
    AnalyzerSettings& s = a.s;
    s.jwdw = static_cast<int16_t>(s.jwdw + 1);
    if (s.jwdw > 3) s.jwdw = 1;
    fftwin(a.dsp, static_cast<int16_t>(s.jwdw - 1));
    fftavg(a.dsp, s.javg);
    value(a, 4, 11, wdwlbl(s.jwdw));
    retrace(a);
}

// The graticule is drawn by exclusive-or: the old one is drawn again to
// remove it. The traces stay and the trace's meaning is unchanged.
void grtcmd(Analyzer& a) {
    AnalyzerSettings& s = a.s;
    gratic(a.v, s.jgrat);
    s.jgrat = static_cast<int16_t>(s.jgrat + 1);
    if (s.jgrat > 3) s.jgrat = 0;
    gratic(a.v, s.jgrat);
    value(a, 5, 15, grtlbl(s.jgrat));
    a.w.nframe = 1;  // the title again in the next frame
}

void rescmd(Analyzer& a) {
    AnalyzerSettings& s = a.s;
    s.jres = static_cast<int16_t>(s.jres + 1);
    if (s.jres > 5) s.jres = 1;
    fftsiz(a.dsp, npts(s.jres), lgpts(s.jres));
    drwres(a.v, s.srate, s.jres);
    fftavg(a.dsp, s.javg);
    retrace(a);
}

// Spectrum, waveform, cepstrum; the real-file source has no cepstrum, and
// the cepstrum is computed without averaging.
void funcmd(Analyzer& a) {
    AnalyzerSettings& s = a.s;
    s.jfun = static_cast<int16_t>(s.jfun + 1);
    if (s.jfun > 3) s.jfun = 1;
    if (s.jfun == 3 && s.jsrc == srcrel) s.jfun = 1;
    if (s.jfun == 3 && s.javg != 2) {
        s.javg = 2;
        fftavg(a.dsp, s.javg);
        gtext(a.v, 0, 12, uicolr[10], "Avg:");
        value(a, 4, 12, avglbl(s.javg));
    }
    value(a, 0, 4, funlbl(s.jfun));
    frqlbl(a.v, s.jfun, 4, 0, s.srate / 2);
    retrace(a);
}

// The dump of the screen as it stands, with the title rather than the
// maker's notice.
void dmpcmd(Analyzer& a) {
    banner(a.v, 1);
    prtscr(a.v, a.tr, a.s.jfun, a.s.srate);
}

// Help over the analyzer's screen, without the graticule and the axis
// labels (both drawn by exclusive-or, so drawing them again removes and
// restores them). "*" in help dumps the screen with the page on it.
void hlpcmd(Analyzer& a) {
    AnalyzerSettings& s = a.s;
    Work& w = a.w;
    gratic(a.v, s.jgrat);
    frqlbl(a.v, s.jfun, 4 + 128, 0, s.srate / 2);
    banner(a.v, 1);
    Hlpdmp dump;
    dump.ctx = &a;
    dump.run = [](void* ctx, int16_t) {
        Analyzer& an = *static_cast<Analyzer*>(ctx);
        prtscr(an.v, an.tr, an.s.jfun, an.s.srate);
    };
    hlpmod(a.v, w.ms.present, s.jdsp, w.cellw, w.cellh, dump);
    frqlbl(a.v, s.jfun, 4 + 128, 0, s.srate / 2);
    gratic(a.v, s.jgrat);
    // The title hid the graticule under it, and drawing the graticule
    // again has inverted it there: the title again in this frame's banner
    // stage, as after the graticule command.
    w.nframe = 1;
}

}  // namespace

Next cmdstg(Analyzer& a) {
    Work& w = a.w;
    Msinfo& m = w.ms;
    // A rest point before this frame's input: a snap that is the frame's
    // first line shows the new trace over the rest of the frame before.
    pcrest(*a.pc, "the main loop waits for input");
    w.key = keywrd(kbpoll(*a.pc));
    mspress(*a.pc, m.present, 1, m.state, m.count, m.x, m.y);
    if (m.x >= 0) {
        m.col = static_cast<int16_t>(m.x / w.cellw);
        m.row = static_cast<int16_t>(m.y / w.cellh);
    } else {
        m.col = -1;
    }
    w.recalc = false;

    // In this order; one command may come by key and another by click.
    if (wanted(w, 's', 0, 1)) return srccmd(a);
    if (wanted(w, 'a', 12, 12)) avgcmd(a);
    if (wanted(w, 'h', 13, 13)) hldcmd(a);
    if (wanted(w, 'w', 11, 11)) wdwcmd(a);
    if (wanted(w, 'g', 15, 15)) grtcmd(a);
    if (wanted(w, 'r', 6, 8)) rescmd(a);
    if (wanted(w, 'e', 23, 23) || w.key == keyf10) return Next::quit;
    if (wanted(w, 'f', 3, 4)) funcmd(a);
    if (wanted(w, '?', 21, 21)) hlpcmd(a);
    if (w.key == keychr('*')) dmpcmd(a);
    // Help and the error boxes of the dump return when the machine quits.
    return pcquit(*a.pc) ? Next::quit : Next::frame;
}

}  // namespace tarvo
