// The sample rates the analyzer can carry, and the console pause of a
// rate outside them, for every place a rate comes from: the command line,
// the ini file and a WAVE file's header.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvo {

struct Pc;

// Sample rates the frequency labels and the readout can carry.
constexpr int32_t ratmin = 1, ratmax = 1000000;

// A whole number of samples per second as the sample rate: one outside
// ratmin..ratmax becomes the nearest limit, with a console pause that
// names the range, and the note (where the rate came from) on a line of
// its own after it. Taken as a double so that a rate beyond 32 bits is
// limited before any conversion. The message shows `typed` when given
// (the rate as the user wrote it), else rate.
int32_t srlim(Pc& pc, double rate, std::string_view note = {}, std::string_view typed = {});

}  // namespace tarvo
