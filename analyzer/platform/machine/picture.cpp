// The screen dump's numbered picture of the screen.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/machine/bus/machine.h"
#include "platform/machine/start.h"
#include "platform/presentation/snapshot.h"
#include "platform/video/bios/video_bios.h"

namespace tarvo {

// Takes the first number that has neither a .csv nor a .png file, so stem, which is set only on
// success, is free for both. The number has at least three digits: 1 gives tarvo001, 1000 gives
// tarvo1000.
bool pcpict(Pc& pc, std::string& stem, std::string& error) {
    constexpr int last = 99999;
    for (int n = 1; n <= last; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "tarvo%03d", n);
        const std::string png = std::string(name) + ".png";
        struct stat st;
        // lstat does not follow links, so even a dangling link counts as taken.
        if (::lstat((std::string(name) + ".csv").c_str(), &st) == 0) continue;
        // The name is taken by creating the file exclusively; the picture
        // is then written over the empty file.
        const int fd = ::open(png.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = "cannot create " + png + ": " + std::strerror(errno);
            return false;
        }
        ::close(fd);
        pcrender(pc, pc.img);
        std::string why;
        // Cleared so that a failure without a system error reads as "PNG error", not as some
        // earlier call's error.
        errno = 0;
        if (!pngsnap(png, pc.img, pcvalues(pc), why)) {
            // Saved first, because unlink may change errno.
            const int err = errno;
            ::unlink(png.c_str());
            error = "cannot write " + png + ": " + (err != 0 ? std::strerror(err) : "PNG error");
            return false;
        }
        stem = name;
        return true;
    }
    error = "no free picture name up to tarvo99999.png";
    return false;
}

}  // namespace tarvo
