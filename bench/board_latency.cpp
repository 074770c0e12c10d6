// Latency of the live board source: for each frame, the time from the
// last sample of the block it shows entering the board (its conversion
// time on the board's clock, or the capture device's delivery) to the
// frame being presented (in a window; headless, the frame's end).
//
//   board_latency FEED RATE POINTS FRAMES [FROM]
//
// FEED as TARVO_BOARD; a window unless TARVO_VIDEO=none. With FROM, the
// board runs two frames at FROM samples/s first (a capture device opens
// at that rate, and its samples are then converted to RATE). Prints the
// median, the 95th percentile and the largest latency over FRAMES frames after two frames of
// warm-up, beside the goal: one block time plus one display refresh.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/loop.h"
#include "platform/pc.h"

// board_probe.cpp: the machine's own record, kept apart from the core's
// headers.
double brdlag(tarvo::Pc& pc);
bool haswin(const tarvo::Pc& pc);

int main(int argc, char** argv) {
    using namespace tarvo;
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: board_latency FEED RATE POINTS FRAMES [FROM]\n");
        return 2;
    }
    const std::string feed = argv[1];
    const int rate = std::atoi(argv[2]), points = std::atoi(argv[3]), frames = std::atoi(argv[4]);
    int16_t jres = 1;
    while (jres < 5 && (1024 >> (jres - 1)) > points) ++jres;
    PcConfig cfg;
    std::string err;
    if (!pccfg(cfg, err)) {
        std::fprintf(stderr, "board_latency: %s\n", err.c_str());
        return 2;
    }
    cfg.board = feed;
    cfg.realtime = true;
    Pc* pc = pcopen(cfg, err);
    if (pc == nullptr) {
        std::fprintf(stderr, "board_latency: %s\n", err.c_str());
        return 1;
    }
    auto a = std::make_unique<Analyzer>();
    anlnew(*a, *pc, "");
    a->s.jsrc = 2;
    a->s.jres = jres;
    if (argc == 6) {
        a->s.srate = std::atoi(argv[5]);
        restrt(*a);
        for (int f = 0; f < 2 && !pcquit(*pc); ++f) (void)frame(*a);
    }
    a->s.srate = rate;
    restrt(*a);
    std::vector<double> ms;
    for (int f = 0; f < frames + 2 && !pcquit(*pc); ++f) {
        (void)frame(*a);
        if (f >= 2) ms.push_back(brdlag(*pc));
    }
    const bool window = haswin(*pc);
    const double hz = 6250000.0 / static_cast<int>(6250000.0 / rate + 0.5);
    pcclose(pc);
    if (ms.empty()) {
        std::fprintf(stderr, "board_latency: no frames\n");
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    const double block = 1000.0 * (1024 >> (jres - 1)) / hz;
    const std::string from = argc == 6 ? std::string(", device opened at ") + argv[5] : "";
    std::printf("board latency (%s%s, %d samples/s, %d points, %s, %zu frames): median %.1f ms, 95th percentile %.1f ms, "
                "largest %.1f ms; "
                "goal at most one block (%.1f ms) + one refresh (16.7 ms) = %.1f ms\n",
                feed.c_str(), from.c_str(), rate, 1024 >> (jres - 1), window ? "window" : "headless", ms.size(), ms[ms.size() / 2],
                ms[ms.size() * 95 / 100], ms.back(), block, block + 16.7);
    return 0;
}
