// The real-file reader and the real-data path: the input's first byte
// picks the transform length (64..1024) and the window, the rest is the
// file "r.dat" that relsig reads; its values go through fltwin, fltfft and
// fltdb as the real-data frame takes them, so that huge, tiny, subnormal
// and many values reach the floating-point path. A file that holds no
// numbers opens the error box, which gets its key. The heights stay
// within 0..310.
#include <cmath>

#include "dsp/realfft.h"
#include "headless_pc.h"
#include "sources/data_file.h"
#include "sources/real_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fz::Anl& a = fz::anl();
    if (size == 0) return 0;
    const int16_t jres = static_cast<int16_t>(1 + data[0] % 5);
    const int16_t jwdw = static_cast<int16_t>(1 + data[0] / 5 % 3);
    const int16_t lg = static_cast<int16_t>(11 - jres);
    const int16_t n = static_cast<int16_t>(1 << lg);
    fz::put("in.dat", data + 1, size - 1);

    fz::fresh(a);
    int32_t srate = 6000;
    fz::check(tarvo::opndat(*a.src, *a.pc, "in.dat", 4, srate) == tarvo::Opened::ok, "in.dat does not open");
    fz::keyed(a);
    static tarvo::FltWin fw;  // kept from run to run, as from frame to frame
    static float rbuf[1024];
    static int16_t heights[512];
    int16_t count = -1;
    // Twice, as two frames: the second takes the values kept (or, after a
    // failed read, reads the file again).
    for (int pass = 0; pass < 2; ++pass) {
        try {
            tarvo::relsig(a.src->rel, a.src->dat, a.v, n, &count, rbuf);
        } catch (const fz::Stop& s) {
            fz::fault("relsig stopped the program with status " + std::to_string(s.status));
        }
        fz::check(count >= 0 && count <= tarvo::relmax, "count outside 0..1024");
        for (int i = count; i < n; ++i) fz::check(rbuf[i] == 0.0f, "no zero after the file's values");
        for (int i = 0; i < n && i < count; ++i) fz::check(std::isfinite(rbuf[i]), "a value that is no number");
        tarvo::fltwin(fw, jwdw, count, rbuf);
        tarvo::fltfft(rbuf, n, lg);
        tarvo::fltdb(n, rbuf, heights);
        for (int k = 0; k < n / 2; ++k) fz::check(heights[k] >= 0 && heights[k] <= 310, "a height outside 0..310");
    }
    fz::fresh(a);
    fz::frmend(a);
    return 0;
}
