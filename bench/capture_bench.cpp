// The capture's rate conversion (Ratecv) from the device's rate to the
// board's, for pairs of rates up and down: how many times real time it
// runs on one core, its delay, and the worst column of a
// pure tone's 1024-point Blackman spectrum farther than 20 columns from
// its peak, in the first block it hands on and in one 2048 samples later.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/rate_converter.h"
#include "testing/spurs.h"

namespace {

using tarvo::Ratecv;

struct Pair {
    double dev, brd;
    int col;  // the tone's column at the board's rate
};

const Pair pairs[] = {
    {48000, 96, 307},   {48000, 8000, 307},   {44100, 8000, 173}, {48000, 44100, 307},
    {44100, 80000, 97}, {48000, 80128.2, 151}, {8000, 4000, 301}, {8000, 44100, 55},
};

void count(void* ctx, const int16_t*, int n) { *static_cast<int64_t*>(ctx) += n; }

void BM_Convert(benchmark::State& state) {
    const Pair& p = pairs[state.range(0)];
    const int chunk = tarvo::rcchunk(p.dev);
    std::string err;
    // The spectrum of the first blocks of a fresh converter.
    Ratecv cv;
    if (!tarvo::rcopen(cv, p.dev, p.brd, chunk, err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    tarvo::tst::Tone t{p.dev, p.col * p.brd / 1024};
    std::vector<int16_t> got, in(static_cast<size_t>(chunk));
    while (got.size() < 3 * 1024) {
        t.next(in.data(), chunk);
        tarvo::rcrun(cv, in.data(), chunk, tarvo::tst::collect, &got);
    }
    const double worst = std::max(tarvo::tst::spurs(got.data()).worst, tarvo::tst::spurs(got.data() + 2048).worst);
    const double delay = 1000.0 * cv.delay / p.brd;
    // One second of the device's audio per iteration, precomputed.
    const int per = static_cast<int>(p.dev) / chunk;
    std::vector<int16_t> second(static_cast<size_t>(per * chunk));
    t.next(second.data(), per * chunk);
    int64_t out = 0;
    for (auto _ : state) {
        for (int k = 0; k < per; ++k) tarvo::rcrun(cv, second.data() + k * chunk, chunk, count, &out);
        benchmark::DoNotOptimize(out);
    }
    tarvo::rcfree(cv);
    state.SetLabel(std::to_string(static_cast<int>(p.dev)) + " -> " + std::to_string(p.brd).substr(0, 7));
    state.counters["worst_db"] = worst;
    state.counters["delay_ms"] = delay;
    // Seconds of the device's audio converted per second of one core.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(per * chunk) / p.dev, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Convert)->DenseRange(0, static_cast<int>(std::size(pairs)) - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
