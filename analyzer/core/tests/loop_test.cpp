// The function stage of the frame loop, in-process: what each function
// draws from the demo signal, at each resolution, with and without hold.
#include "core/loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/wave.h"
#include "dsp/cepstrum.h"
#include "platform/pc.h"
#include "testing/headless.h"
#include "testing/pixel.h"
#include "testing/scratch.h"

namespace tarvo {
namespace {

// The analyzer on a headless machine, run in a fresh folder of its own.
class Loop : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        pc = tst::hlopen(tst::quiet(), err);
        ASSERT_NE(pc, nullptr) << err;
        a = std::make_unique<Analyzer>();
        anlnew(*a, *pc, "");
        mkdemo(table);
    }
    void TearDown() override { pc.reset(); }

    // Rows of plot column p lit in plane `plane`.
    std::vector<int> lit(int p, int plane) {
        std::vector<int> rows;
        for (int y = 0; y < 350; ++y)
            if (tst::pixel(a->v, 72 + p, y) >> plane & 1) rows.push_back(y);
        return rows;
    }
    static int row(int h) { return h <= 349 ? 349 - h : 0; }

    // The block that call c (1, 2, ...) of the demo delivers; the first
    // call leaves the still-empty block.
    void block(int call, int16_t* b, int n) {
        static const int played[] = {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        if (played[call] == 0) {
            std::fill(b, b + 1024, int16_t{0});
            return;
        }
        std::copy(table + (played[call] - 1) * 1024, table + (played[call] - 1) * 1024 + n, b);
    }

    tst::Scratch dir{"tarvo_loop", tst::Cwd::enter};
    tst::PcPtr pc;
    std::unique_ptr<Analyzer> a;
    int16_t table[demlen] = {};
};

TEST_F(Loop, SpectrumAndCepstrumAtEveryResolution) {
    for (int16_t jfun : {int16_t{1}, int16_t{3}}) {
        for (int16_t jres = 1; jres <= 5; ++jres) {
            SCOPED_TRACE("jfun " + std::to_string(jfun) + " jres " + std::to_string(jres));
            a->s.jfun = jfun;
            a->s.jres = jres;
            a->src.demo = Demo{};  // a fresh start: the first call leaves the block as it is
            std::fill(std::begin(a->w.ibuf), std::end(a->w.ibuf), int16_t{0});
            restrt(*a);
            clrtrc(a->v, a->tr);
            auto d = std::make_unique<Dsp>();
            const int16_t n = npts(jres);
            fftsiz(*d, n, lgpts(jres));
            fftwin(*d, 2);
            fftavg(*d, 2);
            for (int call = 1; call <= 3; ++call) {
                funstg(*a);
                int16_t b[1024] = {};
                block(call, b, n);
                if (jfun == 1) {
                    rfft(*d, b);
                    pwrlog(*d, b);
                } else {
                    cepstr(*d, b, 3);
                }
                const int f = 1024 / n;  // columns per value
                for (int p = 0; p < 512; p += 7) {
                    const std::vector<int> want{row(b[p / f])};
                    ASSERT_EQ(lit(p, 1), want) << "call " << call << " column " << p;
                }
            }
        }
    }
}

TEST_F(Loop, WaveformFromTrigger) {
    a->s.jfun = 2;
    a->s.jres = 4;  // the waveform takes 1024 samples whatever the resolution
    restrt(*a);
    for (int call = 1; call <= 3; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        funstg(*a);
        int16_t b[1024];
        block(call, b, 1024);
        int16_t start = -1;
        wavcnv(b, start);
        EXPECT_EQ(a->w.wstart, start);
        if (call == 1) {
            EXPECT_EQ(start, 0);
        }
        for (int p = 0; p < 512; p += 3) {
            const std::vector<int> want{row(b[start + p])};
            ASSERT_EQ(lit(p, 1), want) << "column " << p;
        }
    }
}

// Max hold on: plane 0 keeps the highest height each column has shown.
TEST_F(Loop, MaxHoldFollowsTheHighest) {
    a->s.jhld = 2;
    restrt(*a);
    auto d = std::make_unique<Dsp>();
    fftsiz(*d, 1024, 10);
    fftwin(*d, 2);
    fftavg(*d, 2);
    int16_t high[512] = {};
    for (int call = 1; call <= 6; ++call) {
        funstg(*a);
        int16_t b[1024];
        block(call, b, 1024);
        rfft(*d, b);
        pwrlog(*d, b);
        for (int p = 0; p < 512; ++p) high[p] = std::max(high[p], b[p]);
    }
    for (int p = 0; p < 512; p += 5) {
        const std::vector<int> want{row(high[p])};
        ASSERT_EQ(lit(p, 0), want) << "column " << p;
    }
}

}  // namespace
}  // namespace tarvo
