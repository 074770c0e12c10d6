// The integer-file source: the input's first byte gives the number of
// frames (1..8) and the next two bytes a frame each its block length
// (any 16-bit value: none, short, whole, beyond 1024); the rest is the
// data file, headerless or a WAVE file, opened as source 3 opens it and
// played a block per frame. The position stays within the data, and a
// headerless file's first block is its first samples.
#include <algorithm>
#include <iterator>

#include "headless_pc.h"
#include "sources/data_file.h"
#include "sources/int_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fz::Anl& a = fz::anl();
    if (size == 0) return 0;
    const int frames = 1 + data[0] % 8;
    const size_t head = 1 + 2 * static_cast<size_t>(frames);
    if (size < head) return 0;
    const uint8_t* file = data + head;
    const size_t len = size - head;
    fz::put("in.dat", file, len);

    fz::fresh(a);
    int32_t srate = 6000;
    const tarvo::Opened o = tarvo::opndat(*a.src, *a.pc, "in.dat", 3, srate);
    if (o != tarvo::Opened::ok) {
        fz::check(o == tarvo::Opened::fail, "in.dat is not there");
        fz::check(a.src->dat.fd < 0, "a refused file left open");
        fz::frmend(a);
        return 0;
    }
    tarvo::Datfil& d = a.src->dat;
    fz::check(d.chans >= 1 && d.chans <= tarvo::wavchn, "channels outside 1..8");
    fz::check(d.start >= 0 && d.start <= static_cast<int64_t>(len), "data start beyond the file");
    if (d.wav) {
        fz::check(d.end >= d.start && d.end <= static_cast<int64_t>(len), "data end outside the file");
        fz::check(srate >= 1, "a WAVE rate below 1");
    }
    fz::keyed(a);
    static int16_t samples[1024];
    for (int f = 0; f < frames; ++f) {
        const auto n = static_cast<int16_t>(data[1 + 2 * f] | data[2 + 2 * f] << 8);
        std::fill(std::begin(samples), std::end(samples), int16_t{-1});
        try {
            tarvo::intsig(d, a.v, n, samples);
        } catch (const fz::Stop& s) {
            fz::fault("intsig stopped the program with status " + std::to_string(s.status));
        }
        const int64_t limit = d.wav ? d.end - d.start : static_cast<int64_t>(len);
        fz::check(d.pos >= 0 && d.pos <= limit, "position outside the data");
        if (!d.wav && f == 0 && n > 0) {
            // The first block: the file's first samples, zeros after a
            // file shorter than a block.
            for (int i = 0; i < std::min<int>(n, 1024); ++i) {
                const size_t at = 2 * static_cast<size_t>(i);
                const int16_t want =
                    at + 1 < len ? static_cast<int16_t>(static_cast<uint16_t>(file[at] | file[at + 1] << 8)) : 0;
                fz::check(samples[i] == want, "a sample not as in the file");
            }
        }
    }
    fz::fresh(a);
    fz::frmend(a);
    return 0;
}
