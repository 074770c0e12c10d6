// firdesign: designs one linear-phase FIR filter from a console dialogue and
// writes the listing "pm.lst" and the impulse response "r.dat".
//   firdesign [--double] | --help | --version
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "design.h"
#include "input.h"
#include "tarvover.h"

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

constexpr const char* usage_line = "usage: firdesign [--double]; firdesign --help tells more\n";

void usage()
{
    std::printf(
        "usage: firdesign [--double]\n"
        "       firdesign --help      this text\n"
        "       firdesign --version   the version\n"
        "\n"
        "Designs one linear-phase FIR filter (Remez exchange): up to 10 bands, a\n"
        "differentiator or a Hilbert transformer, 3 to %d taps. It asks at the\n"
        "console for the length, type (1 multiple-band, 2 differentiator,\n"
        "3 Hilbert transformer) and number of bands, the band edges (cycles per\n"
        "sample, 0 to 0.5), the desired value and the weight of each band, and\n"
        "writes the listing pm.lst and the taps, one a line, to r.dat.\n"
        "\n"
        "  --double   design in double precision, r.dat's taps with 17 digits\n"
        "\n"
        "Status 0 after a design (the taps may miss the listed deviation by up\n"
        "to 10 %%, with a note), 1 when they miss it by more or the run cannot\n"
        "go on, 2 for an argument it does not take.\n",
        firdesign::max_length);
}

}  // namespace

int main(int argc, char** argv)
{
    auto mode = firdesign::Mode::single_precision;
    if (argc > 2) {
        std::fprintf(stderr, "firdesign: too many arguments\n%s", usage_line);
        return 2;
    }
    if (argc == 2) {
        const char* a = argv[1];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            usage();
            return 0;
        }
        if (std::strcmp(a, "--version") == 0) {
            std::printf("firdesign %s\n", TARVO_VERSION);
            return 0;
        }
        if (std::strcmp(a, "--double") != 0) {
            std::fprintf(stderr, "firdesign: unknown argument \"%s\"\n%s", firdesign::echo(a).c_str(), usage_line);
            return 2;
        }
        mode = firdesign::Mode::double_precision;
    }
    if (!open_standard_descriptors()) return 1;
    return firdesign::run_designer(stdin, stdout, mode);
}
