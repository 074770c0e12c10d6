// The command line: the input's first line is the command tail given to
// cmdlin (its options may name the scratch folder's files), the rest is
// the console's input for its pauses. Afterwards every setting holds one
// of its codes, and a file source has its data file open.
#include <string_view>

#include "config/command_line/command_line.h"
#include "config/ini.h"
#include "headless_pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fz::Anl& a = fz::anl();
    fz::fresh(a);
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t eol = all.find('\n');
    const std::string_view tail = all.substr(0, eol);
    const size_t rest = eol == std::string_view::npos ? size : eol + 1;

    int16_t jdsp = 2, jsrc = 1, jwdw = 3, javg = 1;
    int32_t srate = 6000;
    {
        fz::Conin in(a, data + rest, size - rest);
        try {
            tarvo::cmdlin(*a.src, *a.pc, tail, jdsp, jsrc, jwdw, javg, srate);
        } catch (const fz::Stop& s) {
            fz::fault("cmdlin stopped the program with status " + std::to_string(s.status));
        }
    }
    fz::check(jdsp == 1 || jdsp == 2, "display code outside 1..2");
    fz::check(jwdw >= 1 && jwdw <= 3, "window code outside 1..3");
    fz::check(javg == 1 || javg == 2, "averaging code outside 1..2");
    fz::check(jsrc >= 1 && jsrc <= 5, "source code outside 1..5");
    if (jsrc == 3 || jsrc == 4) fz::check(a.src->dat.fd >= 0, "a file source without its file open");
    if (tail.find("-sr") != std::string_view::npos)
        fz::check(srate >= tarvo::ratmin && srate <= tarvo::ratmax, "sample rate outside 1..1000000");
    fz::fresh(a);
    fz::frmend(a);
    return 0;
}
