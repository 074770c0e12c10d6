/*
 * Opens the data file of a source and records in Datfil the descriptor and, for source 3, the
 * layout a WAVE header gives. opndat first closes the previous file through clsdat, then answers
 * none for a name that leads to no file, fail for one that cannot be used, or ok. The reason stays
 * in d.why, which datnote joins with the name for display.
 */
#include "sources/data_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "config/report/sample_rate.h"
#include "platform/pc.h"
#include "sources/real_file.h"
#include "sources/source.h"

namespace tarvo {

namespace {

Opened fail(Datfil& d, const char* why) {
    std::snprintf(d.why, sizeof d.why, "%s", why);
    return Opened::fail;
}

Opened failno(Datfil& d, int err) { return fail(d, std::strerror(err)); }

}  // namespace

const char* datnote(Datfil& d) {
    if (d.name[0] == '\0')
        std::snprintf(d.note, sizeof d.note, "%s", d.why);
    else
        std::snprintf(d.note, sizeof d.note, "%s: %s", d.name, d.why);
    return d.note;
}

// Leaves name and why alone, so a failure can still be described after the close. With fd at -1, a
// second call closes nothing.
void clsdat(Datfil& d) {
    if (d.fd >= 0) ::close(d.fd);
    d.fd = -1;
    d.wav = false;
    d.chans = 1;
    d.start = 0;
    d.end = -1;
    d.pos = 0;
}

Opened opndat(Sources& src, Pc& pc, std::string_view name, int16_t jsrc, int32_t& srate) {
    Datfil& d = src.dat;
    clsdat(d);
    const std::string path(name);
    // The view need not end in NUL, hence the explicit length. A long name is cut here for display
    // only; path keeps it whole for the open.
    std::snprintf(d.name, sizeof d.name, "%.*s", static_cast<int>(name.size()), name.data());
    d.why[0] = '\0';
    if (path.empty()) {
        std::snprintf(d.why, sizeof d.why, "no file name");
        return Opened::none;
    }
    // c_str() would end at the NUL and open a different, shorter name.
    if (path.find('\0') != std::string::npos) {
        std::snprintf(d.why, sizeof d.why, "a NUL byte in the name");
        return Opened::none;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG) {
            std::snprintf(d.why, sizeof d.why, "%s", std::strerror(err));
            return Opened::none;
        }
        return failno(d, err);
    }
    // Source 4 is reset whether the open succeeds or not.
    if (jsrc == 4) src.rel.need = true;
    if (S_ISDIR(st.st_mode)) return fail(d, "a folder, not a file");
    if (!S_ISREG(st.st_mode)) return fail(d, "not a regular file");
    // O_NONBLOCK: a FIFO put in the file's place since the test would
    // otherwise hold the open until a writer comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failno(d, errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno;
        ::close(fd);
        // If fstat failed, st still holds the regular file seen by stat, so the system's reason is
        // given; otherwise the file was swapped for another kind.
        return S_ISREG(st.st_mode) ? failno(d, err) : fail(d, "not a regular file");
    }
    ::fcntl(fd, F_SETFL, 0);
    // From here clsdat is what closes the descriptor.
    d.fd = fd;
    if (jsrc != 3) return Opened::ok;
    Wave w;
    const Hdr h = wavhdr(fd, static_cast<int64_t>(st.st_size), w);
    // Without a WAVE header the defaults set by clsdat stand and srate is not changed.
    if (h == Hdr::none) return Opened::ok;
    if (h != Hdr::pcm16) {
        clsdat(d);
        return fail(d, wavwhy(h));
    }
    d.wav = true;
    d.chans = w.chans;
    d.start = w.start;
    d.end = w.end;
    char line[64];
    std::snprintf(line, sizeof line, "Sample rate of the WAVE file: %lu samples/sec\n",
                  static_cast<unsigned long>(w.rate));
    conout(pc, line);
    // The rate within the limits of the command line and the ini file,
    // with their pause, and the file named on the line after it.
    std::snprintf(d.why, sizeof d.why, "the sample rate of the WAVE file");
    srate = srlim(pc, static_cast<double>(w.rate), datnote(d));
    d.why[0] = '\0';
    return Opened::ok;
}

}  // namespace tarvo
