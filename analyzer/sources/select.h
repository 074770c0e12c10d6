// The source dialogue on the text console: menu, sample-rate prompt of the
// board, file-name prompt of the two file sources.
#pragma once

#include <cstdint>

#include "sources/source.h"

namespace tarvo {

struct Pc;

// Runs the dialogue: updates jsrc, and may update srate (source 2) and
// javg (source 4: set to 2, off); leaves the chosen data file open in src.
// False when the console input ended before a source was chosen: the
// caller then ends the program as the exit command does.
bool selsrc(Sources& src, Pc& pc, int16_t& jsrc, int16_t& javg, int32_t& srate);

}  // namespace tarvo
