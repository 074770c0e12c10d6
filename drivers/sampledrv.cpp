// The sample driver: a user-supplied driver for the tarvo analyzer that
// reads signed 16-bit little-endian samples from the file or named pipe
// that SAMPLEDRV_INPUT names, so that any program that writes raw samples
// can feed source 5:
//
//   mkfifo pipe
//   arecord -f S16_LE -r 6000 -c 1 -t raw > pipe &
//   SAMPLEDRV_INPUT=pipe TARVO_DRIVER=sampledrv.so tarvo -su -sr6000
//
// A named pipe is opened without waiting for a writer. Each block waits
// at most one second for its samples and is filled with zeros where they
// did not come. At the end of the input (no writer, or the end of a file)
// the blocks are zeros until a writer comes back or the file grows; a
// sample cut in half at the end of a file is given up, and so is its
// other half when the file grows. The full 16-bit scale is shifted right
// by one to the analyzer's -16383..16383, the range of its transform, as
// tarvo_scale does for the analyzer's own sources. The sample rate of the set-up call is whatever the
// writer was told; the driver passes the samples on as they come.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tarvodrv.h"

namespace {

constexpr size_t maxpts = 1024;

struct Input {
    int fd = -1;
    bool file = false;     // a regular file, not a pipe
    bool odd = false;      // the next byte is the second half of a sample given up
    int32_t rate = 0;      // the last set-up call's, samples per second
    unsigned char raw[2 * maxpts];
};
Input in;

// One second from now: the longest wait for a block.
timespec deadline() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    t.tv_sec += 1;
    return t;
}

// Milliseconds from now to t, rounded up; 0 once t has passed.
int msleft(const timespec& t) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = (t.tv_sec - now.tv_sec) * 1000000000LL + (t.tv_nsec - now.tv_nsec);
    return ns <= 0 ? 0 : static_cast<int>((ns + 999999) / 1000000);
}

// Up to len bytes into p, waiting until the deadline while a writer is
// there but has nothing yet. The bytes got; `ended` when the input ended
// (no writer on a pipe, the end of a file, or a read error).
size_t fill(unsigned char* p, size_t len, const timespec& until, bool& ended) {
    size_t got = 0;
    while (got < len) {
        const ssize_t k = read(in.fd, p + got, len - got);
        if (k > 0) {
            got += static_cast<size_t>(k);
            continue;
        }
        if (k < 0 && errno == EINTR) continue;
        if (k == 0 || errno != EAGAIN) {
            ended = true;
            break;
        }
        const int ms = msleft(until);
        if (ms == 0) break;
        pollfd pf{in.fd, POLLIN, 0};
        if (poll(&pf, 1, ms) < 0 && errno != EINTR) {
            ended = true;
            break;
        }
    }
    return got;
}

// Full scale into the transform's -16383..16383, as the analyzer scales
// its board's feed and WAVE files.
int16_t scale(unsigned char lo, unsigned char hi) {
    return tarvo_scale(static_cast<int16_t>(static_cast<uint16_t>(lo | hi << 8)));
}

void acquire(uint16_t n, unsigned char* out) {
    const size_t len = 2u * (n > maxpts ? maxpts : n);
    const timespec until = deadline();
    bool ended = false;
    size_t got = 0;
    if (in.odd) {
        unsigned char half;
        if (fill(&half, 1, until, ended) == 1) in.odd = false;
    }
    if (!in.odd) got = fill(in.raw, len, until, ended);
    if (got % 2 == 1) {
        // Half a sample: it is given up, and the other half when it comes.
        --got;
        in.odd = true;
    }
    // A new writer of a pipe starts a new stream, at a whole sample. The
    // end of a regular file is only where it stands: when it grows, the
    // rest of the half sample comes first.
    if (ended && !in.file) in.odd = false;
    for (size_t i = 0; i < got; i += 2) {
        const int16_t v = scale(in.raw[i], in.raw[i + 1]);
        out[i] = static_cast<unsigned char>(static_cast<uint16_t>(v) & 0xFF);
        out[i + 1] = static_cast<unsigned char>(static_cast<uint16_t>(v) >> 8);
    }
    std::memset(out + got, 0, len - got);
}

}  // namespace

extern "C" {

// A three-byte jump over the signature, then the signature.
const unsigned char tarvo_entry[7] = {0xE9, 0x04, 0x00, 0xFA, 0xFA, 0xFA, 0xFA};

int tarvo_load(char* why, size_t size) {
    const char* path = std::getenv("SAMPLEDRV_INPUT");
    if (path == nullptr || *path == '\0') {
        std::snprintf(why, size, "SAMPLEDRV_INPUT is not set: give it the file or named pipe of the samples");
        return 1;
    }
    // Without O_NONBLOCK the open of a named pipe would wait for a writer.
    in.fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in.fd < 0) {
        std::snprintf(why, size, "cannot open SAMPLEDRV_INPUT \"%s\": %s", path, std::strerror(errno));
        return 1;
    }
    struct stat st{};
    if (fstat(in.fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::snprintf(why, size, "cannot read SAMPLEDRV_INPUT \"%s\": it is a folder", path);
        close(in.fd);
        in.fd = -1;
        return 1;
    }
    in.file = S_ISREG(st.st_mode);
    in.odd = false;
    return 0;
}

void tarvo_unload(void) {
    if (in.fd >= 0) close(in.fd);
    in.fd = -1;
}

int tarvo_driver(uint16_t ax, unsigned char* esbx) {
    if (ax == TARVO_SETUP) {
        in.rate = static_cast<int32_t>(static_cast<uint32_t>(esbx[0]) | static_cast<uint32_t>(esbx[1]) << 8 |
                                       static_cast<uint32_t>(esbx[2]) << 16 | static_cast<uint32_t>(esbx[3]) << 24);
        return 0;
    }
    acquire(ax, esbx);
    return 0;
}

}  // extern "C"
