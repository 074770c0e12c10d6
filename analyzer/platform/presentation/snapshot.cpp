#include "platform/presentation/snapshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/video/screen.h"

namespace tarvo {

namespace {

std::string why(int err) { return std::strerror(err != 0 ? err : EIO); }

// "/proc/N/fd" or "/proc/N/task/M/fd": a process's folder of open
// descriptors, where /dev/stdout, /dev/stderr, /dev/fd and /proc/self/fd
// lead.
bool fddir(const std::string& d) {
    auto digits = [&](size_t& at) {
        const size_t from = at;
        while (at < d.size() && d[at] >= '0' && d[at] <= '9') ++at;
        return at > from;
    };
    auto word = [&](size_t& at, const char* w) {
        const size_t n = std::strlen(w);
        if (d.compare(at, n, w) != 0) return false;
        at += n;
        return true;
    };
    size_t at = 0;
    if (!word(at, "/proc/") || !digits(at)) return false;
    if (word(at, "/task/") && !digits(at)) return false;
    return word(at, "/fd") && at == d.size();
}

// True when path, or a symbolic link that it leads through, names an
// entry of such a folder: writing there would write to what the
// descriptor is (standard output appended to a log: the log replaced).
// Each step resolves the folder part as the system does and follows a
// link in the last part.
bool intofd(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        const size_t slash = path.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        char* real = ::realpath(dir.c_str(), nullptr);
        if (real == nullptr) return false;
        const std::string at = real;
        std::free(real);
        if (fddir(at)) return true;
        const std::string full = (at == "/" ? "" : at) + "/" + base;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(full.c_str(), link, sizeof link);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof link) return false;  // no link: the walk ends
        const std::string to(link, static_cast<size_t>(n));
        path = to[0] == '/' ? to : at + "/" + to;
    }
    return false;
}

// The PNG into the open temporary file f; false with the reason.
bool writepng(std::FILE* f, const ScreenImage& img, int values, std::string& reason) {
    png_image pi;
    std::memset(&pi, 0, sizeof pi);
    pi.version = PNG_IMAGE_VERSION;
    pi.width = static_cast<png_uint_32>(img.width);
    pi.height = static_cast<png_uint_32>(img.height);
    pi.format = PNG_FORMAT_RGB_COLORMAP;
    pi.colormap_entries = static_cast<png_uint_32>(values);

    png_byte cmap[16 * 3];
    for (int i = 0; i < values; ++i) {
        cmap[3 * i] = static_cast<png_byte>(img.rgb[i] >> 16);
        cmap[3 * i + 1] = static_cast<png_byte>(img.rgb[i] >> 8);
        cmap[3 * i + 2] = static_cast<png_byte>(img.rgb[i]);
    }
    errno = 0;
    if (!png_image_write_to_stdio(&pi, f, 0, img.pixels, img.width, cmap)) {
        // A failed write of the stream leaves the system's reason in errno.
        reason = errno != 0 ? why(errno) : pi.message;
        png_image_free(&pi);
        return false;
    }
    if (std::fflush(f) != 0) {
        reason = why(errno);
        return false;
    }
    return true;
}

}  // namespace

bool pngsnap(const std::string& path, const ScreenImage& img, int values, std::string& error) {
    const std::string head = "snap " + path + ": ";
    // An existing target must be a regular file; a symbolic link to one
    // stays, and the file it leads to is replaced.
    std::string target = path;
    if (intofd(path)) {
        error = head + "leads to an open file descriptor (as /dev/stdout and /dev/fd/N do); refused";
        return false;
    }
    struct stat st;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        error = head + why(errno);
        return false;
    }
    if (exists) {
        if (!S_ISREG(st.st_mode)) {
            error = head + "not a regular file; refused";
            return false;
        }
        // By the mode alone, so that the superuser, whom the system lets
        // write anywhere, keeps off a file kept read-only too.
        if ((st.st_mode & S_IWUSR) == 0) {
            error = head + "read-only (its owner may not write it); refused";
            return false;
        }
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }

    // Written beside the target and renamed into place only when whole:
    // a failure leaves the target as it was and removes only the
    // temporary file.
    std::string tmp = target + ".XXXXXX";
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = head + "cannot create a file beside it: " + why(errno);
        return false;
    }
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    std::string reason;
    std::FILE* f = ::fchmod(fd, mode) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (f == nullptr) {
        reason = why(errno);
        ::close(fd);
    } else {
        const bool ok = writepng(f, img, values, reason);
        if (std::fclose(f) != 0 && ok) reason = why(errno);
        if (reason.empty() && ::rename(tmp.c_str(), target.c_str()) != 0) reason = why(errno);
    }
    if (!reason.empty()) {
        ::unlink(tmp.c_str());
        error = head + "cannot write it: " + reason;
        return false;
    }
    return true;
}

}  // namespace tarvo
