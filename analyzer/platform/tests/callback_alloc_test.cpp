// The capture's converter allocates nothing once made: every allocation
// of the process is counted (glibc's allocator behind counting entry
// points), and feeding the converter as the audio callback does, chunk by
// chunk for seconds of audio, counts none. A program of its own, not
// built with the sanitizers, whose allocators these entry points would
// pass by.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/devices/rate_converter.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<long> allocs{0};
}

extern "C" {
void* malloc(size_t n) {
    allocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    allocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    allocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
    allocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
    allocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(align, n);
}
int posix_memalign(void** p, size_t align, size_t n) {
    allocs.fetch_add(1, std::memory_order_relaxed);
    *p = __libc_memalign(align, n);
    return *p != nullptr ? 0 : 12;  // ENOMEM
}
void free(void* p) { __libc_free(p); }
}

namespace tarvo {
namespace {

void sink(void* ctx, const int16_t*, int n) { *static_cast<int64_t*>(ctx) += n; }

TEST(CallbackAlloc, ConverterFedAsTheCallbackFeedsItAllocatesNothing) {
    struct Case {
        double dev, brd;
        int chunk;  // the callback's samples, as capture.cpp asks for about 10 ms
    };
    const Case cases[] = {
        {48000, 8000, 512}, {48000, 96, 512},  {44100, 80000, 512}, {8000, 4000, 128},  {8000, 44100, 128},
        {96, 32000, 16},    {96, 80000, 16},   {80000, 96, 1024},   {96, 97, 16},       {11025, 48000, 128},
        {48000, 44100, 512}, {44100, 48000, 512}, {22050, 6000, 256}, {48000, 80128.2, 512}, {4000, 80000, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dev << " -> " << c.brd);
        Ratecv cv;
        std::string err;
        ASSERT_TRUE(rcopen(cv, c.dev, c.brd, c.chunk, err)) << err;
        std::vector<int16_t> in(static_cast<size_t>(c.chunk));
        int64_t n = 0, out = 0;
        const long before = allocs.load();
        // Ten seconds of a tone (at 96 samples/s, a minute).
        const int64_t total = static_cast<int64_t>(std::max(10 * c.dev, 60 * 96.0));
        for (int64_t fed = 0; fed < total; fed += c.chunk) {
            for (int i = 0; i < c.chunk; ++i, ++n)
                in[static_cast<size_t>(i)] =
                    static_cast<int16_t>(std::lround(12000 * std::sin(0.7 * static_cast<double>(n))));
            ASSERT_TRUE(rcrun(cv, in.data(), c.chunk, sink, &out));
        }
        EXPECT_EQ(allocs.load() - before, 0);
        EXPECT_GT(out, 0);
        rcfree(cv);
    }
}

}  // namespace
}  // namespace tarvo
