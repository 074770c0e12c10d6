// Ends of the designer: the run-time stop that every failed operation takes.
#pragma once

#include <string>

namespace firdesign {

// Writes the one-line message (naming the operation, and the file for files)
// to standard error, finishes the console line and ends the program with
// status 1. Every record already written to the output files has been flushed
// by write_record, so both files keep what they hold.
[[noreturn]] void run_time_stop(const std::string& message);

}  // namespace firdesign
