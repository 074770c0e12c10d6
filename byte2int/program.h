// The converter's run: the file names in order, the opens, the conversion
// and every run-time stop, apart from the process's own set-up in main.
#pragma once

#include <span>

#include "console.h"

namespace byte2int {

// args: the command-line arguments after the program's name: at most two
// file names (more is a usage error, status 2), or --help or --version
// alone, which print the usage or the version on con.out, status 0; any
// other argument starting with "--" is refused, status 2. Returns the exit status
// of a run that ends normally, 0; a failure is a run-time stop (see
// Console::stop_hook).
int run_converter(Console& con, std::span<char* const> args);

}  // namespace byte2int
