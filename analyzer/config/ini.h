// The ini file "tarvo.ini": the five colours, the default sample rate,
// graticule and source, the user driver's interrupt number and the trace
// style.
#pragma once

#include <cstdint>
#include <string_view>

#include "config/report/sample_rate.h"  // srlim, the rate limit of the ini file and the command line

namespace tarvo {

struct Pc;

constexpr int inilen = 80;     // characters of a line that are read
constexpr int inimax = 1000;   // lines that are read

// Reads "tarvo.ini" from the current folder or, when that cannot be
// opened (missing, a folder, unreadable), from the user's configuration
// folder: $XDG_CONFIG_HOME/tarvo/tarvo.ini, or ~/.config/tarvo/tarvo.ini
// when XDG_CONFIG_HOME is unset, empty or relative. Neither: the settings
// stay as they are, silently; a regular file that cannot be read gets a
// console pause naming it.
//
// Each line (at most 1000; the first 80 characters of each, the rest
// skipped) is either a comment ("#" first) or searched for every key in
// turn. After the colour keys of every other line, a clash of colours
// (a trace, graticule or marker colour equal to the background, the
// graticule equal to a trace colour, or the two trace colours equal)
// ends the program with status 1 and three lines on the console (the
// file and the line among them), before
// the screen is touched. Colours outside 0..63 are ignored; a graticule
// outside 1..3 becomes 1, a source other than 1, 2 or 5 becomes 1, an
// interrupt number of 33 or less or above 255 becomes 0, a trace style
// other than 0 or 1 becomes 0. A sample rate
// outside 1..1 000 000 is set to the nearest limit with a console pause.
void rdini(Pc& pc, int16_t& graticule_color, int16_t& waveform_a_color, int16_t& waveform_b_color,
           int16_t& marker_color, int16_t& background_color, int32_t& srate, int16_t& jgrat, int16_t& jsrc,
           int16_t& intno, int16_t& jtrc);

// Where `key` occurs in the 80 characters of `line` (case-sensitive), reads
// the integer from the 10 characters after the line's first "=" (the
// first 10 of the line when it has none); blanks, tabs and carriage
// returns are ignored. When those characters are no integer of the
// setting's width (a sign, digits, nothing else), the setting is left as
// it was.
void inikey(const char line[inilen], const char* key, int16_t& setting);
void inikey(const char line[inilen], const char* key, int32_t& setting);

}  // namespace tarvo
