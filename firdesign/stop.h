// Ends of the designer: the run-time stop that every failed operation takes.
#pragma once

#include <string>

namespace firdesign {

// Writes the one-line message (naming the operation, and the file for files)
// to standard error, finishes the console line and ends the program with
// status 1. Every record already written to the output files has been flushed
// by write_record, so both files keep what they hold.
[[noreturn]] void run_time_stop(const std::string& message);

// The seam of a harness that runs the designer inside its own process (the
// fuzz target): when set, run_time_stop calls it with the status after the
// message, where the program would end, and the harness's hook throws to
// take control back. When it returns, or is not set (the program), the
// program ends.
extern void (*stop_hook)(int status);

}  // namespace firdesign
