/*
 * Thin wrappers over POSIX descriptor calls. The named files are opened close-on-exec and left for
 * the caller to close. The transfer routines hand short counts and -1 straight on, so resuming a
 * partial or interrupted transfer is up to whoever calls them.
 */
#include "files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace byte2int {

bool open_standard()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is fd itself, as those below are open
        // by now; dup2 only makes sure of it.
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0)
            return false;
        if (null != fd) {
            const bool moved = ::dup2(null, fd) == fd;
            // close may change errno, so the error of dup2 is kept for the caller's message.
            const int err = errno;
            ::close(null);
            errno = err;
            if (!moved)
                return false;
        }
    }
    return true;
}

int input_fault(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? EISDIR : 0;
}

int open_input(const std::string& name)
{
    return ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
}

int create_output(const std::string& name)
{
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

bool same_file(int fd, const std::string& name)
{
    struct stat a {};
    struct stat b {};
    if (::fstat(fd, &a) != 0 || ::stat(name.c_str(), &b) != 0)
        return false;
    // Only a regular file counts, so a terminal or another device may serve as input and output at
    // once.
    return S_ISREG(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

ReadFn fd_reader(int fd)
{
    return [fd](uint8_t* buf, std::size_t n) { return static_cast<long>(::read(fd, buf, n)); };
}

WriteFn fd_writer(int fd)
{
    return [fd](const uint8_t* buf, std::size_t n) { return static_cast<long>(::write(fd, buf, n)); };
}

}  // namespace byte2int
