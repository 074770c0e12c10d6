// Every vector path against the scalar path, bit for bit, on many random
// blocks: full 16-bit range (wrap-around in the butterflies and the power
// sum) as well as the working range, for every length and window.
#include <gtest/gtest.h>

#include "dsp/detail.h"
#include "reference.h"

namespace tarvo {
namespace {

class VectorPath : public ::testing::TestWithParam<int16_t> {};

TEST_P(VectorPath, SameBitsAsScalar) {
    std::mt19937 gen(51);
    for (const auto len : test::kLengths) {
        for (int16_t kind = 0; kind <= 2; ++kind) {
            for (const int16_t avg : {1, 2}) {
                SCOPED_TRACE(testing::Message() << "n " << len.n << " kind " << kind << " avg " << avg);
                auto s = test::module(kPathScalar, len, kind);
                auto v = test::module(GetParam(), len, kind);
                fftavg(*s, avg);
                fftavg(*v, avg);
                for (int rep = 0; rep < 40; ++rep) {
                    const bool full = rep % 2 == 0;
                    auto a = test::padded(test::randblock(gen, len.n, full ? -32768 : -16384,
                                                          full ? 32767 : 16383));
                    if (rep == 1) std::fill(a.begin(), a.begin() + len.n, int16_t{-32768});
                    if (rep == 3) std::fill(a.begin(), a.begin() + len.n, int16_t{32767});
                    auto b = a;
                    rfft(*s, a.data());
                    rfft(*v, b.data());
                    ASSERT_EQ(a, b) << "rfft, block " << rep;
                    ASSERT_TRUE(std::equal(s->in, s->in + len.n, v->in)) << rep;
                    ASSERT_TRUE(std::equal(s->x, s->x + len.n, v->x)) << rep;
                    pwrlog(*s, a.data());
                    pwrlog(*v, b.data());
                    ASSERT_EQ(a, b) << "pwrlog, block " << rep;
                    ASSERT_EQ(s->slot, v->slot);
                    for (int j = 0; j < 3; ++j)
                        ASSERT_TRUE(std::equal(s->hist[j], s->hist[j] + len.n / 2, v->hist[j])) << rep;
                }
            }
        }
    }
}

// The cepstrum's second transform (weighting by 20, zero upper half, rfft
// without window, fused on the vector paths) on arbitrary blocks: the
// weighting wraps in 16 bits and the butterflies wrap as well.
TEST_P(VectorPath, CepstrumTransformSameBitsAsScalar) {
    std::mt19937 gen(54);
    for (const auto len : test::kLengths) {
        for (int16_t kind = 0; kind <= 2; ++kind) {
            SCOPED_TRACE(testing::Message() << "n " << len.n << " kind " << kind);
            auto s = test::module(kPathScalar, len, kind);
            auto v = test::module(GetParam(), len, kind);
            for (int rep = 0; rep < 20; ++rep) {
                const bool full = rep % 2 == 0;
                auto a = test::padded(test::randblock(gen, len.n, full ? -32768 : 28, full ? 32767 : 400));
                auto b = a;
                for (int k = 0; k < len.n / 2; ++k) a[k] = static_cast<int16_t>(20 * a[k]);
                std::fill(a.begin() + len.n / 2, a.begin() + len.n, int16_t{0});
                fftwin(*s, 0);
                rfft(*s, a.data());
                fftwin(*v, 0);
                if (GetParam() == kPathAvx512)
                    detail::cep512(*v, b.data());
                else
                    detail::cepav(*v, b.data());
                ASSERT_EQ(a, b) << rep;
                ASSERT_TRUE(std::equal(s->in, s->in + len.n, v->in)) << rep;
                ASSERT_TRUE(std::equal(s->x, s->x + len.n, v->x)) << rep;
                fftwin(*s, kind);
                fftwin(*v, kind);
            }
        }
    }
}

// pwrlog on arbitrary blocks, not only transforms: values down to -32768
// give powers up to 2^31, and their three-frame sums wrap in 32 bits.
TEST_P(VectorPath, PowerOfArbitraryBlocks) {
    std::mt19937 gen(52);
    for (const auto len : test::kLengths) {
        SCOPED_TRACE(len.n);
        auto s = test::module(kPathScalar, len, 0);
        auto v = test::module(GetParam(), len, 0);
        fftavg(*s, 1);
        fftavg(*v, 1);
        for (int rep = 0; rep < 30; ++rep) {
            auto a = test::padded(test::randblock(gen, len.n, -32768, 32767));
            if (rep % 5 == 0) std::fill(a.begin(), a.begin() + len.n, int16_t{-32768});
            auto b = a;
            pwrlog(*s, a.data());
            pwrlog(*v, b.data());
            ASSERT_EQ(a, b) << rep;
        }
    }
}

// Every (shift, m) class of the log height, with random low bits: the two
// older history slots are loaded with the sums wanted and the frame is
// zero, so each bin's three-frame sum is exactly the value placed.
TEST_P(VectorPath, HeightOfEverySumClass) {
    std::mt19937 gen(53);
    std::vector<uint32_t> qs;
    for (uint32_t m = 0; m < 256; ++m) qs.push_back(m);
    for (int s = 4; s <= 24; s += 4)
        for (uint32_t m = 16; m < 256; ++m) qs.push_back((m << s) | (gen() & ((1u << s) - 1)));
    for (uint32_t q : {0xFFFFFFFFu, 0xF0000000u, 0x80000000u}) qs.push_back(q);
    const int16_t* logt = detail::tables().logt;
    auto d = test::module(GetParam(), {1024, 10}, 0);
    fftavg(*d, 1);
    for (size_t at = 0; at < qs.size(); at += 512) {
        fftavg(*d, 1);
        const int next = d->slot == 2 ? 0 : d->slot + 1;  // the slot pwrlog fills
        for (int k = 0; k < 512; ++k) {
            const uint32_t q = qs[(at + k) % qs.size()];
            d->hist[(next + 1) % 3][k] = q - q / 3;
            d->hist[(next + 2) % 3][k] = q / 3;
        }
        std::vector<int16_t> b(1024, 0);
        pwrlog(*d, b.data());
        for (int k = 0; k < 512; ++k) {
            const uint32_t q = qs[(at + k) % qs.size()];
            ASSERT_EQ(b[k], detail::height(q, logt)) << "Q = " << q;
        }
    }
}

std::vector<int16_t> vectorpaths() {
    auto p = test::paths();
    p.erase(p.begin());
    return p;
}

INSTANTIATE_TEST_SUITE_P(Paths, VectorPath, ::testing::ValuesIn(vectorpaths()),
                         [](const auto& info) { return test::pathname(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(VectorPath);

}  // namespace
}  // namespace tarvo
