// Output records. Every line the designer writes is a record whose first
// character is a carriage-control character: ' ' for a new line, '1' for a new
// page. A file stores the record whole and ends it with CR LF; the console
// drops the control character and starts a new line before the text.
#pragma once

#include <cstdio>
#include <string_view>

namespace firdesign {

struct Sink {
    std::FILE* file = nullptr;
    const char* name = "";   // file name, or "console", for stop messages
    bool console = false;
};

// The console sink writing to out (standard output in the program).
Sink console_sink(std::FILE* out);

// Opens name in the current directory for writing, replacing any file of
// that name; a failure is a run-time stop naming the file.
void open_output(Sink& s, const char* name);

// Writes one record and flushes it; a failed write is a run-time stop.
// An empty record is an empty line (a blank record with its blank dropped).
void write_record(Sink& s, std::string_view record);

// Writes raw text to the console (the stop line is not a record).
void write_console_text(Sink& s, std::string_view text);

}  // namespace firdesign
