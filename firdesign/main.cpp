// firdesign: designs one linear-phase FIR filter from a console dialogue and
// writes the listing "pm.lst" and the impulse response "r.dat".
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "design.h"

namespace {

// A descriptor 0, 1 or 2 closed at start would be the next one a file is
// opened on, and the console would read or write "pm.lst" or "r.dat": each
// closed one is opened on /dev/null instead. Returns false when that fails.
bool open_standard_descriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lower ones are open by now, so open() returns fd itself.
        if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) < 0) {
            std::fprintf(stderr, "firdesign: cannot open /dev/null for closed descriptor %d: %s\n", fd,
                         std::strerror(errno));
            return false;
        }
    }
    return true;
}

}  // namespace

int main()
{
    if (!open_standard_descriptors()) return 1;
    return firdesign::run_designer(stdin, stdout);
}
