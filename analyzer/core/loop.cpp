#include "core/loop.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "config/command_line/command_line.h"
#include "config/ini.h"
#include "core/command.h"
#include "core/input/input.h"
#include "core/panel.h"
#include "core/wave.h"
#include "dsp/cepstrum.h"
#include "platform/pc.h"

namespace tarvo {

namespace {

// planes() selections used by the frame.
enum Planes : uint16_t {
    plnliv = 0x0102,  // live trace: read and write plane 1
    plnhld = 0x0001,  // max-hold trace: write plane 0
};

constexpr int16_t wavlen = 1024;  // samples per waveform block
constexpr int16_t wavcol = 512;   // heights drawn of a waveform block
constexpr int16_t srcrel = 4;     // the real-file source

void drwliv(Analyzer& a, const int16_t* heights, int16_t count) {
    mshide(*a.pc, a.w.ms.present);
    planes(a.v, plnliv);
    plotrc(a.v, a.tr, heights, count);
}

void drwhld(Analyzer& a) {
    if (a.s.jhld != 2) return;
    planes(a.v, plnhld);
    maxhld(a.v, a.tr);
}

void spectr(Analyzer& a) {
    const int16_t n = npts(a.s.jres);
    getsig(a.src, *a.pc, a.v, a.s.jsrc, a.s.intno, n, a.w.ibuf, a.w.rbuf);
    rfft(a.dsp, a.w.ibuf);
    pwrlog(a.dsp, a.w.ibuf);
    drwliv(a, a.w.ibuf, static_cast<int16_t>(n / 2));
    drwhld(a);
}

// The real file is transformed once after each change; the frames in
// between only idle briefly, leaving the trace on the screen.
void relspc(Analyzer& a) {
    Work& w = a.w;
    if (!w.recalc) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        mshide(*a.pc, w.ms.present);
        return;
    }
    const int16_t n = npts(a.s.jres);
    getsig(a.src, *a.pc, a.v, srcrel, a.s.intno, n, &w.nreal, w.rbuf);
    // A file that could not be read showed its box once, until the next
    // change: the box takes its key (in the waveform, where the box comes
    // back every frame, the key stays for the command).
    if (a.src.rel.need) (void)kbpoll(*a.pc);
    fltwin(a.fw, a.s.jwdw, w.nreal, w.rbuf);
    fltfft(w.rbuf, n, lgpts(a.s.jres));
    fltdb(n, w.rbuf, w.ibuf);
    drwliv(a, w.ibuf, static_cast<int16_t>(n / 2));
}

void wavfrm(Analyzer& a) {
    getsig(a.src, *a.pc, a.v, a.s.jsrc, a.s.intno, wavlen, a.w.ibuf, a.w.rbuf);
    if (a.s.jsrc == srcrel)
        relcnv(a.w.rbuf, a.w.ibuf, a.w.wpeak, a.w.wstart);
    else
        wavcnv(a.w.ibuf, a.w.wstart);
    drwliv(a, a.w.ibuf + a.w.wstart, wavcol);
}

void cepstm(Analyzer& a) {
    const int16_t n = npts(a.s.jres);
    getsig(a.src, *a.pc, a.v, a.s.jsrc, a.s.intno, n, a.w.ibuf, a.w.rbuf);
    cepstr(a.dsp, a.w.ibuf, a.s.jwdw);
    drwliv(a, a.w.ibuf, static_cast<int16_t>(n / 2));
    drwhld(a);
}

// The exit command's end: the video mode in force before the start-up
// (already back when the console input ended in the source dialogue).
void finish(Analyzer& a) { vidend(a.v); }

}  // namespace

void anlnew(Analyzer& a, Pc& pc, const char* cmdtail) {
    a.pc = &pc;
    vidnew(a.v, pc);
    setdef(a.s, a.w);
    a.w.cmdlin = cmdtail;
}

void restrt(Analyzer& a) {
    AnalyzerSettings& s = a.s;
    Work& w = a.w;
    w.nframe = 1;
    w.rdcol = -1;
    fftsiz(a.dsp, npts(s.jres), lgpts(s.jres));
    fftwin(a.dsp, static_cast<int16_t>(s.jwdw - 1));
    fftavg(a.dsp, s.javg);
    vidini(a.v, s.jdsp, w.cellw, w.cellh);
    uint8_t pal[17];
    mkpal(s, pal);
    setpal(a.v, pal);
    // Both traces are clear here: at start-up, and after the source dialogue.
    a.tr.jtrc = s.jtrc;
    gratic(a.v, s.jgrat);
    frqlbl(a.v, s.jfun, 4, 0, s.srate / 2);
    setsig(a.src, *a.pc, s.jsrc, s.intno, s.srate);
    w.ms.present = msinit(*a.pc);
    drwpnl(a.v, s);
    msshow(*a.pc, w.ms.present);
}

void funstg(Analyzer& a) {
    switch (a.s.jfun) {
    case 2:
        wavfrm(a);
        return;
    case 3:
        cepstm(a);
        return;
    default:
        if (a.s.jsrc == srcrel)
            relspc(a);
        else
            spectr(a);
        return;
    }
}

Next frame(Analyzer& a) {
    // A source's error box returns when the machine quits (the window
    // closed); nothing more is drawn then.
    funstg(a);
    if (pcquit(*a.pc)) return Next::quit;
    const Next next = cmdstg(a);
    if (next == Next::quit || pcquit(*a.pc)) return Next::quit;
    if (next == Next::restart) {
        // The frame of the source command ends with the dialogue; the
        // display restart comes before the next one.
        pcrest(*a.pc, "the main loop waits for input");
        pcframe(*a.pc);
        return pcquit(*a.pc) ? Next::quit : Next::restart;
    }
    rdout(a.v, a.w, a.s.jfun, a.s.srate);
    banner(a.v, a.w.nframe);
    bantik(a.w, pcwin(*a.pc), std::chrono::steady_clock::now());
    msshow(*a.pc, a.w.ms.present);
    // A rest point at the end of the frame: a snap behind this frame's
    // events shows what they did, the readout and the title line too.
    pcrest(*a.pc, "the main loop waits for input");
    pcframe(*a.pc);
    return pcquit(*a.pc) ? Next::quit : Next::frame;
}

int run(Analyzer& a) {
    // Start-up: the ini file over the built-in defaults of anlnew.
    AnalyzerSettings& s = a.s;
    rdini(*a.pc, s.graticule_color, s.waveform_a_color, s.waveform_b_color, s.marker_color, s.background_color,
          s.srate, s.jgrat, s.jsrc, s.intno, s.jtrc);
    // A user driver given without its vector goes at the ini file's
    // interrupt number, before anything calls it; the drivers are loaded
    // only once it can take them.
    std::string error;
    if (!pcdrv(*a.pc, s.intno, error)) pcrefu(*a.pc, error);
    // Then the command line over both.
    cmdlin(a.src, *a.pc, a.w.cmdlin, s.jdsp, s.jsrc, s.jwdw, s.javg, s.srate);
    // The board's range, said once on the text screen; the dialogue keeps
    // to it later on.
    if (s.jsrc == 2) s.srate = adclim(*a.pc, s.srate);
    restrt(a);
    Next next = Next::frame;
    for (;;) {
        // A machine that quit during the source dialogue or a console
        // pause of the set-up ends here, as the exit command does.
        if (next == Next::quit || pcquit(*a.pc)) {
            finish(a);
            return 0;
        }
        if (next == Next::restart) {
            restrt(a);
            next = Next::frame;
            continue;
        }
        next = frame(a);
    }
}

}  // namespace tarvo
