// The command line: options found anywhere in the command tail, applied
// once at start-up after the ini file.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvo {

struct Pc;
struct Sources;

// Applies the options of `line` (the whole command tail) to the settings:
// "-dc" CGA; "-wr", "-wh", "-wb" the window; "-su", "-sd", "-s3" the
// source; "-sfNAME", "-sgNAME" a data file for source 3 or 4 (averaging
// off for 4); "-srRATE" the sample rate, for which the display restart
// then sets the source up. Each option counts at its first occurrence;
// later ones in that order win. Failures are console pauses, before the
// graphics screen exists.
void cmdlin(Sources& src, Pc& pc, std::string_view line, int16_t& jdsp, int16_t& jsrc,
            int16_t& jwdw, int16_t& javg, int32_t& srate);

}  // namespace tarvo
