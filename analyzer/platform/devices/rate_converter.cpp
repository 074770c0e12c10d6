// The capture's rate conversion through libsoxr.
#include "platform/devices/rate_converter.h"

#include <algorithm>
#include <cmath>

#include <soxr.h>

namespace tarvo {

namespace {

// The converter's start: once silence has run through it, the first real
// samples meet a filter that still holds silence, a step that rings for
// about this many samples of the lower of the two rates (the test of the
// rate pairs holds that this is enough for the first block to be clean).
constexpr double settle = 128.0;
// Chunks of silence after which the converter gave output, at least,
// before it is used.
constexpr int primes = 16;

}  // namespace

void rcfree(Ratecv& c) {
    if (c.sx != nullptr) soxr_delete(c.sx);
    c.sx = nullptr;
    c.skip = 0;
    c.delay = 0.0;
}

bool rcopen(Ratecv& c, double from, double to, int chunk, std::string& error) {
    rcfree(c);
    if (!(from > 0.0) || !(to > 0.0) || chunk <= 0 || chunk > rcmaxin) {
        error = "no conversion from " + std::to_string(from) + " to " + std::to_string(to) +
                " samples/s in chunks of " + std::to_string(chunk);
        return false;
    }
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    io.flags |= SOXR_NO_DITHER;
    const soxr_quality_spec_t q = soxr_quality_spec(SOXR_VHQ, SOXR_LINEAR_PHASE);
    const soxr_runtime_spec_t rt = soxr_runtime_spec(1);
    soxr_error_t e = nullptr;
    c.sx = soxr_create(from, to, 1, &e, &io, &q, &rt);
    if (c.sx == nullptr || e != nullptr) {
        error = std::string("soxr_create failed: ") + soxr_strerror(e);
        rcfree(c);
        return false;
    }
    c.from = from;
    c.to = to;
    c.chunk = chunk;
    // Silence fed as the callback feeds it, chunk by chunk, until the
    // converter has given output after at least primes of them (it gives
    // its output in bursts) and has taken in twice what it holds: its
    // buffers then stand at the size that the same feeding keeps.
    static const int16_t zeros[rcmaxin] = {};
    int bursts = 0;
    int64_t fed = 0;
    for (;;) {
        const double held = soxr_delay(c.sx) * from / to;  // in the device's samples
        if (bursts >= primes && static_cast<double>(fed) >= 2.0 * held + chunk) break;
        int64_t gave = 0;
        if (!rcrun(c, zeros, chunk, [](void* ctx, const int16_t*, int n) { *static_cast<int64_t*>(ctx) += n; },
                   &gave)) {
            error = std::string("soxr_process failed: ") + soxr_strerror(soxr_error(c.sx));
            rcfree(c);
            return false;
        }
        fed += chunk;
        if (gave > 0) ++bursts;
    }
    c.delay = soxr_delay(c.sx);
    c.skip = static_cast<int64_t>(std::ceil(c.delay + settle * std::max(1.0, to / from)));
    return true;
}

bool rcrun(Ratecv& c, const int16_t* in, int n, Rcsink sink, void* ctx) {
    if (c.sx == nullptr) return false;
    int off = 0;
    for (;;) {
        size_t used = 0, done = 0;
        // Input stays whole until the converter has taken it all; with none
        // left, the calls only drain what it holds.
        const int take = std::min(n - off, c.chunk);
        const soxr_error_t e =
            soxr_process(c.sx, in + off, static_cast<size_t>(take), &used, c.out, rcbuf, &done);
        if (e != nullptr) return false;
        off += static_cast<int>(used);
        int first = 0;
        if (c.skip > 0) {
            first = static_cast<int>(std::min<int64_t>(c.skip, static_cast<int64_t>(done)));
            c.skip -= first;
        }
        if (static_cast<int>(done) > first) sink(ctx, c.out + first, static_cast<int>(done) - first);
        if (off >= n && done < rcbuf) return true;
        if (used == 0 && done == 0) return true;
    }
}

double rclag(const Ratecv& c) {
    if (c.sx == nullptr) return 0.0;
    return (c.delay + static_cast<double>(c.skip)) / c.to + c.chunk / c.from;
}

}  // namespace tarvo
