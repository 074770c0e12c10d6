// The filter designer's whole run: arbitrary bytes as the console's input
// to the dialogue, which goes on through the grid, the exchange, the
// recovery and the two output files ("pm.lst", "r.dat" in the scratch
// folder), once in single and once in double precision (--double). Each
// ends by a return (0, or 1 when the taps miss the design) or by a
// run-time stop (status 1), never otherwise.
#include "design.h"
#include "harness.h"
#include "stop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fz::scratch();
        firdesign::stop_hook = fz::stopped;
        return true;
    }();
    (void)ready;
    for (const auto mode : {firdesign::Mode::single_precision, firdesign::Mode::double_precision}) {
        fz::Stream in(data, size);
        try {
            const int status = firdesign::run_designer(in.get(), fz::sink(), mode);
            fz::check(status == 0 || status == 1, "run_designer returned a status other than 0 or 1");
        } catch (const fz::Stop& s) {
            fz::check(s.status == 1, "a run-time stop with a status other than 1");
        }
    }
    return 0;
}
