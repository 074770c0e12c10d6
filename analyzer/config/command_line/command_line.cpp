#include "config/command_line/command_line.h"

#include <cmath>
#include <string>

#include "config/report/console_pause.h"
#include "config/ini.h"
#include "platform/pc.h"
#include "sources/data_file.h"
#include "sources/number.h"
#include "sources/source.h"

namespace tarvo {

namespace {

constexpr size_t ratlen = 10;  // the rate is read from at most 10 characters
constexpr double ratdef = 6000.0;

// The text after the option at p up to the next blank: the option's
// argument, written with no blank between.
std::string_view optarg(std::string_view text, size_t p) {
    const size_t from = p + 3;
    const size_t to = text.find(' ', from);
    return text.substr(from, to - from);
}

// Source 3 or 4 from the file `name`; the demo signal when it cannot be
// opened.
void datopt(Sources& src, Pc& pc, std::string_view name, int16_t code, int16_t& jsrc, int32_t& srate) {
    jsrc = code;
    if (opndat(src, pc, name, code, srate) != Opened::ok) {
        // The name as typed, cut and with its control bytes shown.
        const std::string note = name.empty() ? std::string(src.dat.why) : shown(name) + ": " + src.dat.why;
        conpau(pc, "?unable to open input data file you specified", note);
        jsrc = 1;
    }
}

}  // namespace

void cmdlin(Sources& src, Pc& pc, std::string_view line, int16_t& jdsp, int16_t& jsrc,
            int16_t& jwdw, int16_t& javg, int32_t& srate) {
    // The text ends in a blank, so that an argument at its end is ended too.
    std::string text(line);
    text += ' ';
    auto at = [&text](const char* opt) { return text.find(opt); };
    const size_t none = std::string::npos;

    if (at("-dc") != none) jdsp = 1;
    if (at("-wr") != none) jwdw = 1;
    if (at("-wh") != none) jwdw = 2;
    if (at("-wb") != none) jwdw = 3;
    if (at("-su") != none) jsrc = 5;
    if (at("-sd") != none) jsrc = 1;
    if (at("-s3") != none) jsrc = 2;
    if (const size_t p = at("-sf"); p != none) datopt(src, pc, optarg(text, p), 3, jsrc, srate);
    if (const size_t p = at("-sg"); p != none) {
        datopt(src, pc, optarg(text, p), 4, jsrc, srate);
        javg = 2;
    }
    if (const size_t p = at("-sr"); p != none) {
        const std::string_view arg = optarg(text, p);
        const std::string_view num = arg.substr(0, ratlen);
        if (num.size() < arg.size())
            conpau(pc, "?sample rate " + shown(arg) + ": only its first 10 characters, " + shown(num) +
                           ", are read");
        double rate = 0.0;
        if (!rdreal(num, rate)) {
            conpau(pc, "?don't understand the sample rate you specified");
            rate = ratdef;
        }
        // The integer part of rate + 0.5, limited before the conversion,
        // which would be undefined beyond 32 bits; a rate outside the
        // range is named as it was typed. The source is set up for it
        // once, by the display restart that follows the command line: a
        // driver sees one set-up call at start-up, not two.
        srate = srlim(pc, std::trunc(rate + 0.5), {}, num);
    }
}

}  // namespace tarvo
