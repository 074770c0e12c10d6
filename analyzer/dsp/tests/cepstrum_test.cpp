// The cepstrum pass: the second transform of the weighted log spectrum.
#include <gtest/gtest.h>

#include "dsp/cepstrum.h"
#include "dsp/detail.h"
#include "reference.h"

namespace tarvo {
namespace {

class Cepstrum : public ::testing::TestWithParam<int16_t> {};

// First pass: heights 28 everywhere; the second pass sees H values of 560
// and H zeros, whose bin 0 is 280 and whose even bins but 0 vanish.
TEST_P(Cepstrum, ZeroInput) {
    for (const auto len : test::kLengths) {
        SCOPED_TRACE(len.n);
        auto d = test::module(GetParam(), len, 2);
        std::vector<int16_t> b(len.n, 0);
        cepstr(*d, b.data(), 3);
        EXPECT_EQ(d->x[0], 280);
        EXPECT_EQ(b[0], detail::height(280 * 280, detail::tables().logt));
        for (int q = 2; q < len.n / 2; q += 2) ASSERT_EQ(b[q], 28) << q;
        EXPECT_GT(b[1], 100);  // the odd bins of the step carry its edge
    }
}

// The pass is rfft and pwrlog, weighting and zero fill, then an unwindowed
// rfft and pwrlog, and the window setting back in force.
TEST_P(Cepstrum, SameAsTheStepsByHand) {
    std::mt19937 gen(41);
    for (int16_t jwdw = 1; jwdw <= 3; ++jwdw) {
        for (const auto len : test::kLengths) {
            SCOPED_TRACE(testing::Message() << "jwdw " << jwdw << " n " << len.n);
            const int n = len.n;
            auto d = test::module(GetParam(), len, static_cast<int16_t>(jwdw - 1));
            auto e = test::module(GetParam(), len, static_cast<int16_t>(jwdw - 1));
            auto b = test::padded(test::randblock(gen, n, -16384, 16383));
            auto c = b;
            cepstr(*d, b.data(), jwdw);

            rfft(*e, c.data());
            pwrlog(*e, c.data());
            for (int k = 0; k < n / 2; ++k) c[k] = static_cast<int16_t>(20 * c[k]);
            for (int k = n / 2; k < n; ++k) c[k] = 0;
            fftwin(*e, 0);
            rfft(*e, c.data());
            pwrlog(*e, c.data());

            EXPECT_EQ(b, c);
            EXPECT_EQ(d->kind, jwdw - 1);
            EXPECT_EQ(d->slot, 2);  // two slots per frame
            for (int k = n; k < 1024; ++k) ASSERT_EQ(b[k], test::padded({})[k]);
        }
    }
}

// After the frame the window setting applies again to the next spectrum.
TEST_P(Cepstrum, WindowBackInForce) {
    std::mt19937 gen(42);
    const auto x = test::randblock(gen, 512, -16384, 16383);
    auto d = test::module(GetParam(), {512, 9}, 1);
    auto e = test::module(GetParam(), {512, 9}, 1);
    auto b = x;
    cepstr(*d, b.data(), 2);
    b = x;
    rfft(*d, b.data());
    auto c = x;
    rfft(*e, c.data());
    EXPECT_EQ(b, c);
}

INSTANTIATE_TEST_SUITE_P(Paths, Cepstrum, ::testing::ValuesIn(test::paths()),
                         [](const auto& info) { return test::pathname(info.param); });

}  // namespace
}  // namespace tarvo
