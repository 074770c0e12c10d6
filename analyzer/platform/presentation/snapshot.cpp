#include "platform/presentation/snapshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/video/screen.h"

namespace tarvo {

namespace {

std::string why(int err) { return std::strerror(err != 0 ? err : EIO); }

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
