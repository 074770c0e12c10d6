// byte2int [input [output]] | --help | --version: converts a recording of
// 8-bit offset-binary samples into a file of signed 16-bit little-endian
// samples. A missing file name is asked for at the console: the input as
// unit 2, the output as unit 3.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <unistd.h>

#include "console.h"
#include "files.h"
#include "program.h"

using namespace byte2int;

int main(int argc, char** argv)
{
    if (!open_standard()) {
        std::fprintf(stderr, "byte2int: cannot open \"/dev/null\" for a closed console descriptor: %s\n",
                     std::strerror(errno));
        return 1;
    }
    Console con{stdin, stdout, ::isatty(STDIN_FILENO) == 1};
    return run_converter(con, std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
}
