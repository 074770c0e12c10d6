#include "sources/select.h"

#include <cmath>
#include <string>
#include <string_view>

#include "platform/pc.h"
#include "sources/data_file.h"
#include "sources/number.h"

namespace tarvo {

namespace {

const char* const menu =
    "Signal sources options are...\n"
    "\n"
    "  1.  Internally generated demo signal\n"
    "  2.  A/D on Dalanco-Spry model 10 board\n"
    "  3.  Stream of 16-bit Integer Data from disk file\n"
    "  4.  Real Data from disk file (ie Filter Response)\n"
    "  5.  Other source, via user supplied TSR driver\n"
    "\n";

constexpr double ratlo = 96.0, rathi = 80000.0;  // the board's rates

enum class Ask : uint8_t { done, again, end };

// The next reply line that is not blank; false at the end of the input.
bool reply(Pc& pc, std::string& line) {
    while (conline(pc, line))
        if (!blank(line)) return true;
    return false;
}

// The board's rate: the first number of the reply rounded half up, asked
// again until it lies within the board's range.
Ask brdrat(Pc& pc, int32_t& srate) {
    conout(pc, "Dalanco-Spry board can support sample rates from\n");
    conout(pc, "96 samples/sec to 80000 samples/sec\n");
    std::string line;
    for (;;) {
        conout(pc, "Enter sample rate: ");
        if (!reply(pc, line)) return Ask::end;
        double x = 0.0;
        if (rdreal(fstfld(line), x)) {
            const double rate = std::trunc(x + 0.5);
            if (rate >= ratlo && rate <= rathi) {
                srate = static_cast<int32_t>(rate);
                return Ask::done;
            }
        }
        conout(pc, "?The board supports 96 samples/sec to 80000 samples/sec\n");
    }
}

// The name and the reason of a file that did not open, the name cut and
// its control bytes shown.
std::string note(const Sources& src, std::string_view name) {
    return name.empty() ? std::string(src.dat.why) : shown(name) + ": " + src.dat.why;
}

// The file of source 3 or 4: the whole reply without its trailing blanks.
Ask datnam(Sources& src, Pc& pc, int16_t jsrc, int16_t& javg, int32_t& srate) {
    clsdat(src.dat);
    conout(pc, "Enter file name: ");
    std::string line;
    if (!reply(pc, line)) return Ask::end;
    std::string_view name(line);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    const Opened o = opndat(src, pc, name, jsrc, srate);
    if (o == Opened::none) {
        conout(pc, "\n?That file doesn't exist\n");
        conout(pc, note(src, name));
        conout(pc, "\n\n");
        return Ask::again;
    }
    if (jsrc == 4) javg = 2;
    if (o == Opened::fail) {
        conout(pc, "\n?File exists, but i was unable to open it.\n");
        conout(pc, note(src, name));
        conout(pc, "\n\n");
        return Ask::again;
    }
    return Ask::done;
}

}  // namespace

bool selsrc(Sources& src, Pc& pc, int16_t& jsrc, int16_t& javg, int32_t& srate) {
    std::string line;
    for (;;) {
        conout(pc, menu);
        conout(pc, "Select a source: ");
        if (!reply(pc, line)) return false;
        int32_t pick = 0;
        if (!rdint(fstfld(line), pick) || pick < 1 || pick > 5) {
            // The reply as typed, without the blanks around it, then the
            // menu again.
            std::string_view typed(line);
            while (!typed.empty() && isblnk(typed.back())) typed.remove_suffix(1);
            while (!typed.empty() && isblnk(typed.front())) typed.remove_prefix(1);
            conout(pc, "?no source " + shown(typed) + ": choose 1 to 5\n\n");
            continue;
        }
        jsrc = static_cast<int16_t>(pick);
        Ask a = Ask::done;
        if (jsrc == 2) a = brdrat(pc, srate);
        if (jsrc == 3 || jsrc == 4) a = datnam(src, pc, jsrc, javg, srate);
        if (a == Ask::done) return true;
        if (a == Ask::end) return false;
    }
}

}  // namespace tarvo
