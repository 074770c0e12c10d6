// The ini reader: arbitrary bytes as "tarvo.ini", read by rdini over the
// built-in defaults; inikey on the first line as well, for every key and
// both widths. After rdini the settings keep their documented ranges, and
// the only stop is the colour clash (status 1).
#include <cstring>

#include "config/ini.h"
#include "headless_pc.h"

namespace {

const char* const keys[] = {"background_color", "waveform_a_color", "waveform_b_color",
                            "graticule_color",  "marker_color",     "default_sample_rate",
                            "default_graticule", "default_signal_source",
                            "user_supplied_driver_interrupt_number", "trace_style"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fz::Anl& a = fz::anl();
    fz::put("tarvo.ini", data, size);

    // The defaults of the settings record.
    int16_t grc = 4, wac = 57, wbc = 58, mkc = 62, bgc = 56, jgrat = 3, jsrc = 1, intno = 241, jtrc = 0;
    int32_t srate = 6000;
    bool clash = false;
    {
        fz::Conin none(a, nullptr, 0);  // the sample-rate pause continues
        try {
            tarvo::rdini(*a.pc, grc, wac, wbc, mkc, bgc, srate, jgrat, jsrc, intno, jtrc);
        } catch (const fz::Stop& s) {
            fz::check(s.status == 1, "rdini stopped with a status other than 1");
            clash = true;
        }
    }
    if (!clash) {
        for (int16_t c : {grc, wac, wbc, mkc, bgc}) fz::check(c >= 0 && c <= 63, "a colour outside 0..63");
        fz::check(wac != bgc && wbc != bgc && grc != bgc && mkc != bgc && grc != wac && grc != wbc && wac != wbc,
                  "colours clash without a stop");
        fz::check(srate >= tarvo::ratmin && srate <= tarvo::ratmax, "sample rate outside 1..1000000");
        fz::check(jgrat >= 1 && jgrat <= 3, "graticule outside 1..3");
        fz::check(jsrc == 1 || jsrc == 2 || jsrc == 5, "a source other than 1, 2 or 5");
        fz::check(intno == 0 || (intno > 33 && intno <= 255), "interrupt number outside 34..255 and not 0");
        fz::check(jtrc == 0 || jtrc == 1, "trace style other than 0 or 1");
    }

    // inikey on the first line as rdini would hold it: 80 characters, padded.
    char line[tarvo::inilen];
    std::memset(line, ' ', sizeof line);
    for (size_t i = 0; i < size && i < sizeof line && data[i] != '\n'; ++i) line[i] = static_cast<char>(data[i]);
    for (const char* k : keys) {
        int16_t s16 = -7;
        int32_t s32 = -7;
        tarvo::inikey(line, k, s16);
        tarvo::inikey(line, k, s32);
        // The 16-bit reading is the 32-bit one where that fits 16 bits.
        if (s32 >= -32768 && s32 <= 32767) fz::check(s16 == s32, "inikey's two widths disagree");
    }
    fz::frmend(a);
    return 0;
}
