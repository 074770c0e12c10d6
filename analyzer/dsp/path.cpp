// Choice of code path by the processor's features.
#include <cstdlib>
#include <cstring>

#include "dsp/detail.h"

namespace tarvo {

bool canrun(int16_t path) {
    if (path == kPathAuto || path == kPathScalar) return true;
#ifdef TARVO_DSP_AVX2
    if (path == kPathAvx2) return __builtin_cpu_supports("avx2");
#endif
#ifdef TARVO_DSP_AVX512
    if (path == kPathAvx512)
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512vbmi") &&
               __builtin_cpu_supports("avx512vnni");
#endif
    return false;
}

namespace detail {

namespace {

// The widest path the automatic choice may take: TARVO_DSP_PATH=avx2 or
// plain holds it to that path, so that the whole program can be measured
// on a narrower path than the processor has; anything else leaves it to
// the processor.
int16_t widest() {
    const char* v = std::getenv("TARVO_DSP_PATH");
    if (v != nullptr && std::strcmp(v, "plain") == 0) return kPathScalar;
    if (v != nullptr && std::strcmp(v, "avx2") == 0) return kPathAvx2;
    return kPathAvx512;
}

}  // namespace

int16_t pathof(const Dsp& d) {
    // Read once, behind one guard: this runs twice a frame.
    static const struct {
        int16_t cap;
        bool avx2, avx512;
    } cpu = {widest(), canrun(kPathAvx2), canrun(kPathAvx512)};
    // A path named in d.path runs as named; the automatic one within cap.
    const int16_t want = d.path == kPathAuto ? cpu.cap : d.path;
    if (want == kPathScalar || !cpu.avx2) return kPathScalar;
    // The vector code assumes one of the five lengths with its reversal
    // table in place; anything else takes the plain code.
    const bool fits = d.log2n >= 6 && d.log2n <= 10 && d.n == 1 << d.log2n && d.rev[1] == d.n / 2;
    if (!fits) return kPathScalar;
    return cpu.avx512 && want == kPathAvx512 ? kPathAvx512 : kPathAvx2;
}

#ifndef TARVO_DSP_AVX2
void rfftav(Dsp& d, int16_t* block) { rfftsc(d, block); }
void cepav(Dsp& d, int16_t* block) { cepsc(d, block); }
void pwrav(Dsp& d, int16_t* block) { pwrsc(d, block); }
#endif
#ifndef TARVO_DSP_AVX512
void rfft512(Dsp& d, int16_t* block) { rfftav(d, block); }
void cep512(Dsp& d, int16_t* block) { cepav(d, block); }
void pwr512(Dsp& d, int16_t* block) { pwrav(d, block); }
#endif

}  // namespace detail
}  // namespace tarvo
