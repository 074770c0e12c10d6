// The data file of the two file sources (3: 16-bit integers, 4: real
// numbers): one file at a time, opened by name with a status check and
// kept open between frames. For source 3 a RIFF/WAVE file of 16-bit PCM
// samples is played from its data chunk, the first channel where there
// are several, its samples scaled from the full 16-bit scale to the
// transform's range as the board's are; a headerless file's samples are
// used as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/pc.h"  // wavchn

namespace tarvo {

struct Pc;
struct Sources;

struct Datfil {
    int fd = -1;          // -1: no data file open
    bool wav = false;     // the samples are a WAVE file's data chunk
    int16_t chans = 1;    // interleaved channels; the first is played
    int64_t start = 0;    // byte offset of the first sample
    int64_t end = -1;     // byte offset after the last sample; -1: end of file
    int64_t pos = 0;      // read position, bytes from start
    char name[1024] = {}; // the name it was opened by (cut to fit), for messages
    char why[128] = {};   // why the last open or read failed
    char note[1160] = {}; // datnote's line
    uint8_t raw[2 * 1024 * wavchn] = {};  // one block as read
};

enum class Opened : uint8_t {
    ok,    // open, positioned at its first sample
    none,  // no file of that name
    fail,  // it exists but is not a regular file, cannot be opened, or is
           // a WAVE file that cannot be played (why: wavwhy's reason)
};

// Opens the data file `name` for source jsrc (3 or 4), first closing the
// one open. The open never blocks (a FIFO is refused, not waited on).
// Source 3: a WAVE file of 16-bit PCM sets srate to its sample rate and
// says so in one console line; a rate outside ratmin..ratmax becomes the
// nearest limit with srlim's console pause, the file named after it. Source 4: the real-file reader is reset
// (its next call reads the file from the top) unless no file of that name
// exists. The caller shows the messages of none and fail.
Opened opndat(Sources& src, Pc& pc, std::string_view name, int16_t jsrc, int32_t& srate);

// Closes the data file if one is open; a failure to close is ignored.
// The name and the reason of the last failure stay.
void clsdat(Datfil& d);

// "NAME: WHY" (WHY alone for an empty name) in d.note, the extra line
// beside a fixed message about the file; d.note.
const char* datnote(Datfil& d);

}  // namespace tarvo
