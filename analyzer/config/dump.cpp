#include "config/dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/report/error_box.h"
#include "display/plot.h"
#include "display/printer_dump.h"
#include "display/video.h"
#include "platform/pc.h"

namespace tarvo {

namespace {

constexpr size_t msgmax = 59;  // characters the error box shows
constexpr int ncol = 512;      // plot columns

// One error box per failure, each taking the key that closes it, so that
// the next box waits for its own and the last key is no command; its
// message in full on standard error as well ("tarvo: dump: ..."), and the
// run ends with status 1: a headless run says what went wrong outside the
// emulated screen.
void report(Video& v, const std::string& box, const std::string& full) {
    pcerr(*v.pc, "dump: " + full);
    if (pcquit(*v.pc)) return;
    errbox(v, box.c_str(), Boxkey::take);
}

void report(Video& v, const std::string& msg) { report(v, msg, msg); }

// Screen row of trace height h, from the display's row table.
int pixrow(const Video& v, int16_t h) {
    const int off = v.rowtab[h];
    return v.adapter == 2 ? off / 80 : 2 * ((off % 8192) / 80) + off / 8192;
}

bool rows(std::FILE* f, const Video& v, const Trace& t, int16_t jfun, int32_t srate) {
    const bool wave = jfun == 2;
    const double ppdb = v.adapter == 2 ? 4.0 : 2.0;
    if (std::fprintf(f, wave ? "column,frequency_hz,height\n" : "column,frequency_hz,level_db\n") < 0) return false;
    for (int c = 0; c < ncol; ++c) {
        const double hz = static_cast<double>(jfun == 3 ? ncol - c : c) * srate / 1024.0;
        int16_t h = t.shown[c];
        if (h < 0) h = 0;
        if (h > 400) h = 400;
        const int put = wave ? std::fprintf(f, "%d,%.17g,%d\n", c, hz, h)
                             : std::fprintf(f, "%d,%.17g,%.17g\n", c, hz, pixrow(v, h) / ppdb);
        if (put < 0) return false;
    }
    return true;
}

// The table, created exclusively; a failed one is removed.
bool table(const std::string& name, const Video& v, const Trace& t, int16_t jfun, int32_t srate,
           std::string& error) {
    std::FILE* f = std::fopen(name.c_str(), "wx");
    if (f == nullptr) {
        error = "cannot create " + name + ": " + std::strerror(errno);
        return false;
    }
    errno = 0;
    bool ok = rows(f, v, t, jfun, srate);
    int err = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) return true;
    std::remove(name.c_str());
    error = "cannot write " + name + ": " + (err != 0 ? std::strerror(err) : "write error");
    return false;
}

}  // namespace

void prtscr(Video& v, const Trace& t, int16_t jfun, int32_t srate) {
    Pc& pc = *v.pc;
    if (!scrdmp(v, v.adapter)) report(v, prnwhy(pc, msgmax), prnwhy(pc, std::string::npos));
    std::string stem, error;
    if (!pcpict(pc, stem, error)) {
        report(v, error);
        return;
    }
    if (!table(stem + ".csv", v, t, jfun, srate, error)) report(v, error);
}

}  // namespace tarvo
