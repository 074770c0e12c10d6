#include "config/ini.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "config/report/console_pause.h"
#include "platform/pc.h"

namespace tarvo {

namespace {

namespace fs = std::filesystem;

constexpr int fldlen = 10;  // characters of a value field
constexpr size_t pathmax = 4096;  // characters of the file's path that messages show

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The value field of `line` for `key`, read as an integer in lo..hi.
bool field(const char line[inilen], const char* key, long long lo, long long hi, long long& value) {
    const std::string_view text(line, inilen);
    if (text.find(key) == std::string_view::npos) return false;
    const size_t eq = text.find('=');
    // The 10 characters start at the value's first character: blanks
    // before it are passed over.
    size_t from = eq == std::string_view::npos ? 0 : eq + 1;
    while (from < text.size() && blank(text[from])) ++from;
    char num[fldlen + 1];
    int n = 0;
    for (size_t i = from; i < from + fldlen && i < text.size(); ++i)
        if (!blank(text[i])) num[n++] = text[i];
    num[n] = '\0';
    int d = num[0] == '+' || num[0] == '-' ? 1 : 0;
    if (d == n) return false;
    for (int i = d; i < n; ++i)
        if (num[i] < '0' || num[i] > '9') return false;
    // At most 10 digits: no overflow of the 64-bit value.
    const long long v = std::strtoll(num, nullptr, 10);
    if (v < lo || v > hi) return false;
    value = v;
    return true;
}

// A regular file that opens for reading; a folder, a FIFO or a device
// counts as a file that cannot be opened. path keeps the name of the file
// opened. A regular file that does not open is named with the reason, and
// passed over.
std::FILE* openif(Pc& pc, const fs::path& at, std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(at, ec)) return nullptr;
    std::FILE* f = std::fopen(at.c_str(), "rb");
    if (f == nullptr)
        conpau(pc, "?cannot read " + shown(at.native(), pathmax) + ": " + std::strerror(errno) + "; it is passed over");
    else
        path = at.native();
    return f;
}

std::FILE* openini(Pc& pc, std::string& path) {
    if (std::FILE* f = openif(pc, "tarvo.ini", path)) return f;
    // The user's configuration folder; a relative XDG_CONFIG_HOME is to be
    // ignored, as the XDG rules say.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return openif(pc, fs::path(xdg) / "tarvo" / "tarvo.ini", path);
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return openif(pc, fs::path(home) / ".config" / "tarvo" / "tarvo.ini", path);
    return nullptr;
}

// Bytes of the file that are read at most: 1000 lines of 80 characters
// are its whole use, and this leaves room for longer comments. What lies
// beyond is not read, as if the file ended there.
constexpr long inibytes = 1L << 20;

// The next line into line[0..79], padded with blanks; the rest of a
// longer line is skipped, up to the reading bound. False at the end of
// the file or the bound.
bool rdline(std::FILE* f, char line[inilen]) {
    std::memset(line, ' ', inilen);
    long at = std::ftell(f);
    if (at < 0 || at >= inibytes) return false;
    int c = std::getc(f);
    if (c == EOF) return false;
    int n = 0;
    for (; c != EOF && c != '\n'; c = std::getc(f)) {
        if (n < inilen) line[n++] = static_cast<char>(c);
        if (++at >= inibytes) break;
    }
    return true;
}

void colour(const char line[inilen], const char* key, int16_t& setting) {
    int16_t v = setting;
    inikey(line, key, v);
    // Only the low six bits reach the palette: a value outside 0..63
    // could clash there unseen.
    if (v >= 0 && v <= 63) setting = v;
}

}  // namespace

void inikey(const char line[inilen], const char* key, int16_t& setting) {
    long long v = 0;
    if (field(line, key, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), v))
        setting = static_cast<int16_t>(v);
}

void inikey(const char line[inilen], const char* key, int32_t& setting) {
    long long v = 0;
    if (field(line, key, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
        setting = static_cast<int32_t>(v);
}

void rdini(Pc& pc, int16_t& graticule_color, int16_t& waveform_a_color, int16_t& waveform_b_color,
           int16_t& marker_color, int16_t& background_color, int32_t& srate, int16_t& jgrat, int16_t& jsrc,
           int16_t& intno, int16_t& jtrc) {
    std::string path;
    std::FILE* f = openini(pc, path);
    if (f == nullptr) return;
    char line[inilen];
    for (int n = 1; n <= inimax && rdline(f, line); ++n) {
        if (line[0] == '#') continue;
        colour(line, "background_color", background_color);
        colour(line, "waveform_a_color", waveform_a_color);
        colour(line, "waveform_b_color", waveform_b_color);
        colour(line, "graticule_color", graticule_color);
        colour(line, "marker_color", marker_color);
        // The marker may share a colour with a trace or the graticule.
        if (waveform_a_color == background_color || waveform_b_color == background_color ||
            graticule_color == background_color || marker_color == background_color ||
            graticule_color == waveform_a_color || graticule_color == waveform_b_color ||
            waveform_b_color == waveform_a_color) {
            std::fclose(f);
            constop(pc, "color numbers must be unique in TARVO.INI file\n" + shown(path, pathmax) + ", line " +
                            std::to_string(n) + "\nStop - Program terminated.\n");
        }
        inikey(line, "default_sample_rate", srate);
        inikey(line, "default_graticule", jgrat);
        if (jgrat < 1 || jgrat > 3) jgrat = 1;
        // The file sources 3 and 4 need a file name.
        inikey(line, "default_signal_source", jsrc);
        if (jsrc < 1 || jsrc > 5 || jsrc == 3 || jsrc == 4) jsrc = 1;
        inikey(line, "user_supplied_driver_interrupt_number", intno);
        if (intno <= 33 || intno > 255) intno = 0;
        inikey(line, "trace_style", jtrc);
        if (jtrc < 0 || jtrc > 1) jtrc = 0;
    }
    std::fclose(f);
    srate = srlim(pc, srate);
}

}  // namespace tarvo
