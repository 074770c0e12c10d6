#include "sources/demo.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "display/video.h"
#include "platform/pc.h"

namespace tarvo {

namespace {

constexpr int demlin = 1024;             // samples per frame
constexpr int dembyt = 2 * demlen;       // bytes of demfil
constexpr const char* notice = "Making demo signal..";

[[noreturn]] void stop(Pc& pc, const std::string& what) {
    confatal(pc, what);
    std::exit(1);  // confatal ends the program; this only keeps the contract visible
}

std::string why(int err) { return std::strerror(err); }

// Reads len bytes; false with errno set, or errno 0 at a short file.
bool rdall(int fd, uint8_t* buf, int len) {
    int got = 0;
    while (got < len) {
        const ssize_t r = ::read(fd, buf + got, static_cast<size_t>(len - got));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) {
            errno = 0;
            return false;
        }
        got += static_cast<int>(r);
    }
    return true;
}

bool wrall(int fd, const uint8_t* buf, int len) {
    int put = 0;
    while (put < len) {
        const ssize_t r = ::write(fd, buf + put, static_cast<size_t>(len - put));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        put += static_cast<int>(r);
    }
    return true;
}

// True when the table was read; false when the file does not exist.
bool load(Demo& d, Pc& pc) {
    // Not blocking at the open: a FIFO is refused below, not waited for.
    const int fd = ::open(demfil, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        stop(pc, std::string("?demsig: cannot open ") + demfil + ": " + why(errno));
    }
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        const int err = errno;
        ::close(fd);
        stop(pc, std::string("?demsig: cannot read ") + demfil + ": " + (known ? "not a regular file" : why(err)));
    }
    uint8_t raw[dembyt];
    if (!rdall(fd, raw, dembyt)) {
        const int err = errno;
        ::close(fd);
        stop(pc, std::string("?demsig: cannot read ") + demfil + ": " +
                     (err == 0 ? "shorter than 20480 bytes" : why(err)));
    }
    ::close(fd);
    for (int i = 0; i < demlen; ++i)
        d.table[i] = static_cast<int16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
    return true;
}

enum class Put { placed, exists, failed };  // failed: errno says why

// Puts the finished temporary file in place as demfil unless demfil
// exists (another run made it meanwhile).
Put place(const char* tmp) {
    if (::renameat2(AT_FDCWD, tmp, AT_FDCWD, demfil, RENAME_NOREPLACE) == 0) return Put::placed;
    if (errno == EEXIST) return Put::exists;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return Put::failed;
    // A file system without that rename: a hard link, or else a rename that
    // may replace a file of the same content made meanwhile.
    if (::link(tmp, demfil) == 0) {
        ::unlink(tmp);
        return Put::placed;
    }
    if (errno == EEXIST) return Put::exists;
    return ::rename(tmp, demfil) == 0 ? Put::placed : Put::failed;
}

// Writes the table to a temporary file in the current folder and renames
// it into place only when it is whole, so that demfil is always complete:
// a failed or killed run leaves at most the temporary file, which stops
// no later run. False when another run made demfil meanwhile.
bool save(const Demo& d, Pc& pc) {
    char tmp[] = "tarvo.dat.XXXXXX";
    const int fd = ::mkostemp(tmp, O_CLOEXEC);
    if (fd < 0) stop(pc, std::string("?demsig: cannot create ") + demfil + ": " + why(errno));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    uint8_t raw[dembyt];
    for (int i = 0; i < demlen; ++i) {
        const auto u = static_cast<uint16_t>(d.table[i]);
        raw[2 * i] = static_cast<uint8_t>(u & 0xFF);
        raw[2 * i + 1] = static_cast<uint8_t>(u >> 8);
    }
    bool ok = ::fchmod(fd, 0644 & ~mask) == 0 && wrall(fd, raw, dembyt) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp);
        stop(pc, std::string("?demsig: cannot write ") + demfil + ": " + why(err));
    }
    const Put put = place(tmp);
    if (put == Put::failed) {
        err = errno;
        ::unlink(tmp);
        stop(pc, std::string("?demsig: cannot rename ") + tmp + " to " + demfil + ": " + why(err));
    }
    if (put == Put::exists) ::unlink(tmp);
    return put == Put::placed;
}

}  // namespace

void mkdemo(int16_t table[demlen]) {
    // Single-precision data, as the table was first made: the time base,
    // the amplitudes and the base waveform are floats; each expression is
    // evaluated in double and rounded to the float it is stored in. The
    // frequencies are constants of those expressions, so they stay double.
    constexpr float twopi = 6.2831855f;
    constexpr float a = 10000.0f;
    const auto amp = [](double db10) { return static_cast<float>(a / std::sqrt(db10)); };
    const float a2 = amp(10.0);     // -10 dB: 3162.2776
    const float a3 = amp(100.0);    // -20 dB: 1000
    const float a4 = amp(1000.0);   // -30 dB: 316.22775
    const float a5 = amp(10000.0);  // -40 dB: 100
    // Frequencies in cycles per 1024 samples.
    constexpr double fbin = 30.0, fhalf = 230.5, fodd = 430.32425;
    constexpr double frise = 330.1416, fswp = 130.0, fstep = 1.81;

    float t[demlin];
    float base[demlin];
    for (int i = 0; i < demlin; ++i) {
        t[i] = static_cast<float>(i) * twopi / 1024.0f;
        const double ti = t[i];
        base[i] = static_cast<float>(a * std::cos(fbin * ti) + a3 * std::sin(fhalf * ti) +
                                     a5 * std::sin(fodd * ti));
    }
    for (int k = 1; k <= 10; ++k) {
        const double rise = (k / 10.0) * (k / 10.0) * a4;
        const double fk = fswp + (k - 5) * fstep;
        for (int i = 0; i < demlin; ++i) {
            const double ti = t[i];
            const double v = rise * std::cos(frise * ti) + base[i] + a2 * std::sin(fk * ti);
            table[(k - 1) * demlin + i] = static_cast<int16_t>(std::nearbyint(v));
        }
    }
}

void demsig(Demo& d, Pc& pc, Video& v, int16_t n, int16_t* samples) {
    if (d.first) {
        d.first = false;
        d.k = 1;
        if (!load(d, pc)) {
            const uint16_t xorc = static_cast<uint16_t>(uicolr[13] | 0x80);
            gtext(v, 10, 10, xorc, notice);
            mkdemo(d.table);
            // A file that another run made meanwhile is the one read.
            if (!save(d, pc)) (void)load(d, pc);
            gtext(v, 10, 10, xorc, notice);
        }
        return;
    }
    if (++d.k > 18) d.k = 1;
    // k = 1..10 play frames 1..10, k = 11..18 frames 9 down to 2.
    const int first = (d.k <= 10 ? d.k - 1 : 19 - d.k) * demlin;
    const int len = n < 0 ? 0 : (n > demlin ? demlin : n);
    std::memcpy(samples, d.table + first, sizeof(int16_t) * static_cast<size_t>(len));
}

}  // namespace tarvo
