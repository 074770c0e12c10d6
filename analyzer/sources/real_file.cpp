#include "sources/real_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "config/report/error_box.h"
#include "display/video.h"
#include "platform/pc.h"
#include "sources/data_file.h"
#include "sources/number.h"

namespace tarvo {

namespace {

// The file read line by line through a buffer of its own.
struct Lines {
    int fd = -1;
    int64_t off = 0;  // file offset after the buffered bytes
    uint8_t buf[2048];
    size_t len = 0, at = 0;
    bool end = false;
};

enum class Got : uint8_t { line, end, error, endless };

// The next line without its end, its first linmax characters in line;
// endless when no line end comes within linfar characters after those.
Got getlin(Lines& l, char* line, size_t& len) {
    len = 0;
    size_t past = 0;  // characters read after the kept ones
    bool any = false;
    for (;;) {
        if (l.at == l.len) {
            if (l.end) return any ? Got::line : Got::end;
            size_t got = 0;
            if (!rdat(l.fd, l.off, l.buf, sizeof l.buf, got)) return Got::error;
            l.off += static_cast<int64_t>(got);
            l.len = got;
            l.at = 0;
            l.end = got < sizeof l.buf;
            continue;
        }
        const char c = static_cast<char>(l.buf[l.at++]);
        any = true;
        if (c == '\n') return Got::line;
        if (len < linmax)
            line[len++] = c;
        else if (++past > linfar)
            return Got::endless;
    }
}

// Reads the file from its top into r.vals and r.count; false at a line
// that holds no number or a failed read, with the reason in d.why.
bool rdfile(Relfil& r, Datfil& d) {
    if (d.fd < 0) {
        std::snprintf(d.why, sizeof d.why, "not open");
        return false;
    }
    Lines l;
    l.fd = d.fd;
    char line[linmax];
    int i = 0;
    long at = 0;  // line number
    while (i < relmax) {
        size_t len = 0;
        const Got g = getlin(l, line, len);
        if (g == Got::end) break;
        if (g == Got::error) {
            std::snprintf(d.why, sizeof d.why, "%s", std::strerror(errno));
            return false;
        }
        ++at;
        if (g == Got::endless) {
            std::snprintf(d.why, sizeof d.why, "line %ld has no line end within its first %zu KB", at,
                          (linmax + linfar) >> 10);
            return false;
        }
        const std::string_view text(line, len);
        if (blank(text)) continue;
        if (!rdflt(fstfld(text), r.vals[i])) {
            std::snprintf(d.why, sizeof d.why, "line %ld holds no number", at);
            return false;
        }
        ++i;
    }
    r.count = static_cast<int16_t>(i);
    std::memset(r.vals + i, 0, sizeof(float) * static_cast<size_t>(relmax - i));
    return true;
}

}  // namespace

void relsig(Relfil& r, Datfil& d, Video& v, int16_t n, int16_t* count, float* reals) {
    if (n <= 0) {
        r.need = true;
        return;
    }
    if (r.need) {
        if (rdfile(r, d)) {
            r.need = false;
        } else {
            r.count = 0;
            std::memset(r.vals, 0, sizeof r.vals);
            connote(*v.pc, datnote(d));
            errbox(v, "Problem reading input data file");
        }
    }
    const int len = n > relmax ? relmax : n;
    std::memcpy(reals, r.vals, sizeof(float) * static_cast<size_t>(len));
    *count = r.count;
}

}  // namespace tarvo
