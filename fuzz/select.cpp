// The source dialogue: arbitrary bytes as the console's input to selsrc
// (file names may name the scratch folder's files, or any other path).
// A source chosen is then acquired from once, as the next frame would.
#include <cstring>

#include "headless_pc.h"
#include "sources/select.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fz::Anl& a = fz::anl();
    fz::fresh(a);
    int16_t jsrc = 1, javg = 1;
    int32_t srate = 6000;
    bool chose = false;
    {
        fz::Conin in(a, data, size);
        try {
            chose = tarvo::selsrc(*a.src, *a.pc, jsrc, javg, srate);
        } catch (const fz::Stop& s) {
            fz::fault("selsrc stopped the program with status " + std::to_string(s.status));
        }
    }
    if (chose) {
        fz::check(jsrc >= 1 && jsrc <= 5, "source code outside 1..5");
        fz::check(javg == 1 || javg == 2, "averaging code outside 1..2");
        if (jsrc == 2) fz::check(srate >= 96 && srate <= 80000, "board rate outside 96..80000");
        if (jsrc == 3 || jsrc == 4) {
            fz::check(a.src->dat.fd >= 0, "a file source without its file open");
            fz::keyed(a);
            static int16_t ibuf[1024];
            static float rbuf[1024];
            tarvo::getsig(*a.src, *a.pc, a.v, jsrc, 0, 1024, ibuf, rbuf);
            if (jsrc == 4) fz::check(ibuf[0] >= 0 && ibuf[0] <= 1024, "real-file count outside 0..1024");
        }
    }
    fz::fresh(a);
    fz::frmend(a);
    return 0;
}
