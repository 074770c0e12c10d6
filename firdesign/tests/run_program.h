// Runs the built firdesign in a fresh temporary directory with the given
// bytes on standard input, and collects the console and the files it wrote.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace firtest {

struct Outcome {
    int status = -1;          // exit status, -1 if the program did not exit normally
    std::string console;      // standard output
    std::string errors;       // standard error
    std::string listing;      // "pm.lst", empty when absent
    std::string response;     // "r.dat", empty when absent
    bool listing_exists = false;
    bool response_exists = false;
};

// prepare is called with the directory path before the program starts, so a
// test can put obstacles in place of the output files. The descriptors in
// closed (0, 1 or 2) are closed when the program starts; what it wrote to a
// closed one is lost. args are the program's arguments.
Outcome run_firdesign(const std::string& input,
                      const std::function<void(const std::string&)>& prepare = {},
                      const std::vector<int>& closed = {}, const std::vector<std::string>& args = {});

std::string read_file(const std::string& path, bool* exists = nullptr);

// Lines of text ending in CR LF, without their ends; the last line must be ended.
std::vector<std::string> crlf_lines(const std::string& text);

}  // namespace firtest
