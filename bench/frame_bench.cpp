// The share of one analyzer frame (demo spectrum, 1024 points, headless)
// spent in each stage: acquisition, transform, plotting, and the rest of
// the frame up to the machine's end of frame; then the whole frame, and
// beside it the whole frame with averaging on and with the cepstrum
// function. The plotting and the whole frame again with the joined trace
// (trace_style 1), and the plotting of a full-scale noise waveform in
// both styles, the joined trace's worst case.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

#include "core/command.h"
#include "core/input/input.h"
#include "core/loop.h"
#include "core/panel.h"
#include "platform/pc.h"

namespace {

using namespace tarvo;

// The function, averaging and trace style of a frame (the settings' jfun,
// javg and jtrc).
struct Kind {
    int16_t jfun = 1;  // 1 spectrum, 3 cepstrum
    int16_t javg = 2;  // 1 on, 2 off
    int16_t jtrc = 0;  // 0 classic, 1 joined
};

// One analyzer after its display restart, with the demo table prepared.
struct Bench {
    explicit Bench(Kind k) {
        PcConfig cfg;
        cfg.headless = true;
        cfg.mouse = true;
        std::string err;
        pc = pcopen(cfg, err);
        if (pc == nullptr) {
            std::fprintf(stderr, "frame_bench: %s\n", err.c_str());
            std::exit(1);
        }
        a = std::make_unique<Analyzer>();
        anlnew(*a, *pc, "");
        a->s.jfun = k.jfun;
        a->s.javg = k.javg;
        a->s.jtrc = k.jtrc;
        restrt(*a);
        (void)frame(*a);  // the first frame loads or builds the demo table
    }
    ~Bench() { pcclose(pc); }
    Pc* pc = nullptr;
    std::unique_ptr<Analyzer> a;
};

// The plain spectrum frame, for the stages.
Bench& bench() {
    static Bench b(Kind{});
    return b;
}

void acquire(benchmark::State& st) {
    Analyzer& a = *bench().a;
    for (auto _ : st) {
        getsig(a.src, *a.pc, a.v, 1, a.s.intno, 1024, a.w.ibuf, a.w.rbuf);
        benchmark::DoNotOptimize(a.w.ibuf);
    }
}

void transform(benchmark::State& st) {
    Analyzer& a = *bench().a;
    int16_t block[1024];
    getsig(a.src, *a.pc, a.v, 1, a.s.intno, 1024, block, a.w.rbuf);
    for (auto _ : st) {
        std::copy(block, block + 1024, a.w.ibuf);
        rfft(a.dsp, a.w.ibuf);
        pwrlog(a.dsp, a.w.ibuf);
        benchmark::DoNotOptimize(a.w.ibuf);
    }
}

// The spectrum frame with the joined trace.
Bench& joined() {
    static Bench b(Kind{1, 2, 1});
    return b;
}

// Two traces drawn in turn, as the frame loop draws them.
void plotpair(benchmark::State& st, Analyzer& a, int16_t (&t)[2][1024]) {
    int which = 0;
    for (auto _ : st) {
        mshide(*a.pc, a.w.ms.present);
        planes(a.v, 0x0102);
        plotrc(a.v, a.tr, t[which], 512);
        which ^= 1;
    }
}

// The traces of two successive demo frames.
void demopair(Analyzer& a, int16_t (&t)[2][1024]) {
    for (auto& b : t) {
        getsig(a.src, *a.pc, a.v, 1, a.s.intno, 1024, b, a.w.rbuf);
        rfft(a.dsp, b);
        pwrlog(a.dsp, b);
    }
}

// Two waveforms of full-scale noise: heights anywhere in 0..400, column
// after column, so that nearly every joined run is long and changes.
void noisepair(int16_t (&t)[2][1024]) {
    std::mt19937 rng(1);
    for (auto& b : t)
        for (int16_t& h : b) h = static_cast<int16_t>(rng() % 401);
}

void plotting(benchmark::State& st) {
    Analyzer& a = *bench().a;
    int16_t t[2][1024];
    demopair(a, t);
    plotpair(st, a, t);
}

void plotting_joined(benchmark::State& st) {
    Analyzer& a = *joined().a;
    int16_t t[2][1024];
    demopair(a, t);
    plotpair(st, a, t);
}

void plotting_noise(benchmark::State& st) {
    int16_t t[2][1024];
    noisepair(t);
    plotpair(st, *bench().a, t);
}

void plotting_noise_joined(benchmark::State& st) {
    int16_t t[2][1024];
    noisepair(t);
    plotpair(st, *joined().a, t);
}

// Command and readout stages, banner, cursor and the end of frame.
void present(benchmark::State& st) {
    Analyzer& a = *bench().a;
    for (auto _ : st) {
        (void)cmdstg(a);
        rdout(a.v, a.w, a.s.jfun, a.s.srate);
        banner(a.v, 100);
        msshow(*a.pc, a.w.ms.present);
        pcframe(*a.pc);
    }
}

void frames(benchmark::State& st, Analyzer& a) {
    for (auto _ : st) benchmark::DoNotOptimize(frame(a));
    st.counters["frames/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}

void whole(benchmark::State& st) { frames(st, *bench().a); }

void whole_joined(benchmark::State& st) { frames(st, *joined().a); }

// The spectrum with averaging on (three frames summed).
void whole_averaged(benchmark::State& st) {
    static Bench b(Kind{1, 1});
    frames(st, *b.a);
}

// The cepstrum function: spectrum, weighting, a second transform.
void whole_cepstrum(benchmark::State& st) {
    static Bench b(Kind{3, 2});
    frames(st, *b.a);
}

BENCHMARK(acquire);
BENCHMARK(transform);
BENCHMARK(plotting);
BENCHMARK(plotting_joined);
BENCHMARK(plotting_noise);
BENCHMARK(plotting_noise_joined);
BENCHMARK(present);
BENCHMARK(whole);
BENCHMARK(whole_joined);
BENCHMARK(whole_averaged);
BENCHMARK(whole_cepstrum);

}  // namespace

// Runs in a temporary folder, where the demo table file is made once.
int main(int argc, char** argv) {
    char dir[] = "/tmp/frame_bench_XXXXXX";
    if (::mkdtemp(dir) == nullptr || ::chdir(dir) != 0) {
        std::perror("frame_bench: temporary folder");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
