#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace byte2int {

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
