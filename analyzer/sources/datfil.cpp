/*
 * Opens and closes the one data file that the readers of sources 3 and 4 share through Datfil.
 * opndat closes the old file before it tests the new name, so a failed open leaves none open. For
 * source 3 the WAVE header then fills in the layout fields; otherwise clsdat's defaults stand.
 */
#include "sources/datfil.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pc.h"
#include "platform/wave.h"
#include "sources/relfil.h"
#include "sources/source.h"

namespace tarvo {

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
    // An embedded NUL would end the path early at c_str() and name a different file.
    if (path.empty() || path.find('\0') != std::string::npos) return Opened::none;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG ? Opened::none
                                                                            : Opened::fail;
    // Source 4 is reset whether the open succeeds or not.
    if (jsrc == 4) src.rel.need = true;
    if (!S_ISREG(st.st_mode)) return Opened::fail;
    // O_NONBLOCK: a FIFO put in the file's place since the test would
    // otherwise hold the open until a writer comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Opened::fail;
    // Tested again on the descriptor, since the name may lead to another file by now; this st also
    // gives wavhdr its size.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Opened::fail;
    }
    ::fcntl(fd, F_SETFL, 0);
    d.fd = fd;
    if (jsrc != 3) return Opened::ok;
    Wave w;
    switch (wavhdr(fd, static_cast<int64_t>(st.st_size), w)) {
    case Hdr::none:
        // Headerless: one channel from byte 0 to the end of the file, srate unchanged.
        return Opened::ok;
    case Hdr::other:
        clsdat(d);
        return Opened::fail;
    case Hdr::pcm16:
        break;
    }
    d.wav = true;
    d.chans = w.chans;
    d.start = w.start;
    d.end = w.end;
    srate = w.rate;
    char line[64];
    std::snprintf(line, sizeof line, "Sample rate of the WAVE file: %ld samples/sec\n",
                  static_cast<long>(w.rate));
    conout(pc, line);
    return Opened::ok;
}

}  // namespace tarvo
