// The environment parsers: the input's lines (cut at a NUL byte) are the
// values of the variables below, in order; a variable beyond the last
// line is unset. Read, the configuration holds what the variables say;
// refused, the message names the variable.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "harness.h"
#include "platform/pc.h"

namespace {

// The variables that pccfg reads.
const char* const vars[] = {
    "TARVO_VIDEO",   "TARVO_SCRIPT",  "TARVO_FRAMES",   "TARVO_MOUSE",  "TARVO_FONTDIR",
    "TARVO_PRINTER", "TARVO_BOARD",   "TARVO_REALTIME", "TARVO_DRIVER",
};

constexpr size_t nvars = sizeof vars / sizeof vars[0];
constexpr size_t vallen = 4096;  // the most of a value that is set

// "NAME=value" of each variable, handed to putenv, which keeps the
// pointer: setenv would keep a copy of every value ever set.
char defs[nvars][vallen + 32];

void set(size_t i, std::string_view value) {
    const std::string def = std::string(vars[i]) + "=" + std::string(value.substr(0, vallen));
    std::memcpy(defs[i], def.c_str(), def.size() + 1);
    ::putenv(defs[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    bool more = size > 0;
    for (size_t i = 0; i < nvars; ++i) {
        if (!more) {
            ::unsetenv(vars[i]);
            continue;
        }
        const size_t eol = rest.find('\n');
        const std::string_view line = rest.substr(0, eol);
        set(i, line.substr(0, line.find('\0')));
        more = eol != std::string_view::npos;
        if (more) rest.remove_prefix(eol + 1);
    }
    tarvo::PcConfig cfg;
    std::string error;
    if (tarvo::pccfg(cfg, error)) {
        fz::check(cfg.frames >= 0, "a negative frame limit");
        fz::check(!cfg.printer.empty(), "no printer path");
        // Read, TARVO_VIDEO is "none" or empty, with blanks around it.
        const char* video = std::getenv("TARVO_VIDEO");
        std::string v = video != nullptr ? video : "";
        const size_t first = v.find_first_not_of(" \t");
        v = first == std::string::npos ? "" : v.substr(first, v.find_last_not_of(" \t") - first + 1);
        fz::check(v.empty() || v == "none", "a TARVO_VIDEO other than none taken");
        fz::check(cfg.headless == (v == "none"), "headless not as TARVO_VIDEO");
    } else {
        fz::check(error.rfind("TARVO_", 0) == 0, "a refusal that does not name its variable");
        // The value is echoed cut, its control bytes shown.
        fz::check(error.size() < 400, "a refusal that echoes a long value whole");
        for (const char c : error)
            fz::check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a control byte in a refusal");
    }
    return 0;
}
