// Nanoseconds per block of the analyzer's spectrum step, rfft + pwrlog
// (16-bit fixed point, bit-exact), beside floating-point peers that do the
// same job: a real FFT followed by power and log10 per bin. One block of
// random samples within -16384..16383, Blackman window, averaging off;
// beside it the same step with averaging on and the cepstrum frame, and the
// step paired with FFTW's in one benchmark.
#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <kiss_fftr.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "dsp/cepstrum.h"
#include "dsp/fft.h"
#include "dsp_peer.h"

namespace {

int log2of(int n) {
    int l = 0;
    while ((1 << l) < n) ++l;
    return l;
}

std::vector<int16_t> samples(int n) {
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> dist(-16384, 16383);
    std::vector<int16_t> v(n);
    for (auto& e : v) e = static_cast<int16_t>(dist(gen));
    return v;
}

// What one frame of the fixed-point path does with its block.
enum class Step { spectrum, averaged, cepstrum };

// One block's step on the fixed-point path. path: tarvo::kPathAuto (the
// fastest this processor runs), kPathScalar or one of the vector paths.
struct Fixed {
    Fixed(int n, int16_t path, Step step) : n(n), step(step), src(samples(n)) {
        d->path = path;
        tarvo::fftsiz(*d, static_cast<int16_t>(n), static_cast<int16_t>(log2of(n)));
        tarvo::fftwin(*d, 2);
        tarvo::fftavg(*d, step == Step::averaged ? 1 : 2);
    }
    void run() {
        // rfft works in place: each frame starts from a fresh copy, as the
        // analyzer's source fills its block.
        int16_t* const block = blk->v;
        std::memcpy(block, src.data(), sizeof(int16_t) * n);
        if (step == Step::cepstrum) {
            tarvo::cepstr(*d, block, 3);
        } else {
            tarvo::rfft(*d, block);
            tarvo::pwrlog(*d, block);
        }
        benchmark::DoNotOptimize(block);
        benchmark::ClobberMemory();
    }
    int n;
    Step step;
    std::unique_ptr<tarvo::Dsp> d = std::make_unique<tarvo::Dsp>();
    std::vector<int16_t> src;
    // The block starts on a cache line, as the analyzer's sample block does.
    struct alignas(64) Block {
        int16_t v[1024];
    };
    std::unique_ptr<Block> blk = std::make_unique<Block>();
};

// The same job in single-precision floating point: FFTW's real transform
// (planned with FFTW_MEASURE), then power and log10 per bin.
struct Fftw {
    explicit Fftw(int n) : n(n), level(n / 2) {
        in = fftwf_alloc_real(n);
        out = fftwf_alloc_complex(n / 2 + 1);
        plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
        if (plan == nullptr) throw std::runtime_error("fftwf_plan_dft_r2c_1d failed");
        const auto src = samples(n);  // after planning: FFTW_MEASURE overwrites in
        for (int i = 0; i < n; ++i) in[i] = src[i];
    }
    ~Fftw() {
        fftwf_destroy_plan(plan);
        fftwf_free(out);
        fftwf_free(in);
    }
    Fftw(const Fftw&) = delete;
    Fftw& operator=(const Fftw&) = delete;
    void run() {
        fftwf_execute(plan);
        peerlog(reinterpret_cast<const float*>(out), n / 2, level.data());
        benchmark::DoNotOptimize(level.data());
        benchmark::ClobberMemory();
    }
    int n;
    float* in;
    fftwf_complex* out;
    fftwf_plan plan;
    std::vector<float> level;
};

void fixed(benchmark::State& state, int16_t path, Step step = Step::spectrum) {
    if (!tarvo::canrun(path)) {
        state.SkipWithError("this processor lacks the path");
        return;
    }
    Fixed f(static_cast<int>(state.range(0)), path, step);
    for (auto _ : state) f.run();
}

void BM_rfft_pwrlog(benchmark::State& state) { fixed(state, tarvo::kPathAuto); }
void BM_rfft_pwrlog_scalar(benchmark::State& state) { fixed(state, tarvo::kPathScalar); }
// Each vector path by itself (kPathAuto takes the widest this processor runs).
void BM_rfft_pwrlog_avx2(benchmark::State& state) { fixed(state, tarvo::kPathAvx2); }
void BM_rfft_pwrlog_avx512(benchmark::State& state) { fixed(state, tarvo::kPathAvx512); }
// Averaging on: the power of the last three frames summed before the log.
void BM_rfft_pwrlog_avg(benchmark::State& state) { fixed(state, tarvo::kPathAuto, Step::averaged); }
// The cepstrum frame: spectrum, weighting, a second unwindowed transform.
void BM_cepstr(benchmark::State& state) { fixed(state, tarvo::kPathAuto, Step::cepstrum); }

void BM_fftw_r2c_log10(benchmark::State& state) {
    Fftw f(static_cast<int>(state.range(0)));
    for (auto _ : state) f.run();
}

// rfft + pwrlog (path as in Fixed) and the FFTW step in turn, 64 blocks of
// each per iteration, so that both meet the same state of a shared
// machine; the counters give each one's nanoseconds per block and
// tarvo/fftw, their ratio.
void paired(benchmark::State& state, int16_t path) {
    if (!tarvo::canrun(path)) {
        state.SkipWithError("this processor lacks the path");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    Fixed ours(n, path, Step::spectrum);
    Fftw peer(n);
    using clock = std::chrono::steady_clock;
    clock::duration a{}, b{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        for (int i = 0; i < 64; ++i) ours.run();
        const auto t1 = clock::now();
        for (int i = 0; i < 64; ++i) peer.run();
        a += t1 - t0;
        b += clock::now() - t1;
    }
    const double blocks = 64.0 * static_cast<double>(state.iterations());
    state.counters["tarvo_ns"] = std::chrono::duration<double, std::nano>(a).count() / blocks;
    state.counters["fftw_ns"] = std::chrono::duration<double, std::nano>(b).count() / blocks;
    state.counters["tarvo/fftw"] = std::chrono::duration<double>(a).count() / std::chrono::duration<double>(b).count();
}

// The path this processor takes, then each vector path by name (the AVX2
// one forced where the processor has AVX-512 too).
void BM_paired_fftw(benchmark::State& state) { paired(state, tarvo::kPathAuto); }
void BM_paired_fftw_avx2(benchmark::State& state) { paired(state, tarvo::kPathAvx2); }
void BM_paired_fftw_avx512(benchmark::State& state) { paired(state, tarvo::kPathAvx512); }

void BM_kiss_fftr_log10(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    if (cfg == nullptr) throw std::runtime_error("kiss_fftr_alloc failed");
    const auto src = samples(n);
    std::vector<float> in(src.begin(), src.end());
    std::vector<kiss_fft_cpx> out(n / 2 + 1);
    std::vector<float> level(n / 2);
    for (auto _ : state) {
        kiss_fftr(cfg, in.data(), out.data());
        peerlog(reinterpret_cast<const float*>(out.data()), n / 2, level.data());
        benchmark::DoNotOptimize(level.data());
        benchmark::ClobberMemory();
    }
    kiss_fftr_free(cfg);
}

}  // namespace

BENCHMARK(BM_rfft_pwrlog)->Arg(1024)->Arg(256);
BENCHMARK(BM_rfft_pwrlog_scalar)->Arg(1024)->Arg(256);
BENCHMARK(BM_rfft_pwrlog_avx2)->Arg(1024)->Arg(256);
BENCHMARK(BM_rfft_pwrlog_avx512)->Arg(1024)->Arg(256);
BENCHMARK(BM_rfft_pwrlog_avg)->Arg(1024)->Arg(256);
BENCHMARK(BM_cepstr)->Arg(1024)->Arg(256);
BENCHMARK(BM_fftw_r2c_log10)->Arg(1024)->Arg(256);
BENCHMARK(BM_paired_fftw)->Arg(1024)->Arg(256);
BENCHMARK(BM_paired_fftw_avx2)->Arg(1024)->Arg(256);
BENCHMARK(BM_paired_fftw_avx512)->Arg(1024)->Arg(256);
BENCHMARK(BM_kiss_fftr_log10)->Arg(1024)->Arg(256);

// The processor and the path kPathAuto takes on it, in the context printed
// before the figures.
int main(int argc, char** argv) {
    std::ifstream info("/proc/cpuinfo");
    std::string line, model = "unknown";
    while (std::getline(info, line))
        if (line.rfind("model name", 0) == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    benchmark::AddCustomContext("processor", model);
    benchmark::AddCustomContext("avx2", tarvo::canrun(tarvo::kPathAvx2) ? "yes" : "no");
    benchmark::AddCustomContext("avx512 (bw vl cd vbmi vnni)", tarvo::canrun(tarvo::kPathAvx512) ? "yes" : "no");
    // TARVO_DSP_PATH=avx2 or plain holds the automatic choice to that path.
    const char* cap = std::getenv("TARVO_DSP_PATH");
    const std::string held = cap == nullptr ? "" : cap;
    benchmark::AddCustomContext("path of BM_rfft_pwrlog, BM_paired_fftw",
                                held == "plain" || !tarvo::canrun(tarvo::kPathAvx2) ? "plain"
                                : held == "avx2" || !tarvo::canrun(tarvo::kPathAvx512) ? "AVX2"
                                                                                       : "AVX-512");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
