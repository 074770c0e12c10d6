/*
 * Writes records to a file or the console, laid out as the sink's console flag says. All output
 * goes through put, which stops the run on a short write. Each write ends with a flush, so that an
 * error held back by buffering stops the run at the record concerned.
 */
#include "records.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "stop.h"

namespace firdesign {

namespace {

void put(Sink& s, std::string_view text)
{
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), s.file) != text.size()) {
        run_time_stop(std::string("cannot write ") + s.name + ": " + std::strerror(errno));
    }
}

void flush(Sink& s)
{
    if (std::fflush(s.file) != 0) {
        run_time_stop(std::string("cannot write ") + s.name + ": " + std::strerror(errno));
    }
}

}  // namespace

Sink console_sink(std::FILE* out)
{
    return Sink{out, "console", true};
}

void open_output(Sink& s, const char* name)
{
    s.name = name;
    s.console = false;
    s.file = std::fopen(name, "wb");
    if (s.file == nullptr) {
        run_time_stop(std::string("cannot open ") + name + " for writing: " + std::strerror(errno));
    }
}

void write_record(Sink& s, std::string_view record)
{
    if (s.console) {
        put(s, "\n");
        // The check is needed because substr(1) throws on an empty string.
        if (!record.empty()) put(s, record.substr(1));
    } else {
        put(s, record);
        put(s, "\r\n");
    }
    flush(s);
}

void write_console_text(Sink& s, std::string_view text)
{
    put(s, text);
    flush(s);
}

}  // namespace firdesign
