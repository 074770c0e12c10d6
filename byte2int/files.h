// The two files of the converter as POSIX descriptors, and the transfer
// routines that the conversion reads and writes them through.
#pragma once

#include <string>

#include "convert.h"

namespace byte2int {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file opened later takes the place of the console. False with
// errno set when one cannot be opened.
bool open_standard();

// Opens an existing file for reading; -1 with errno set on failure.
int open_input(const std::string& name);

// 0 when the input open as fd is a file or a stream that can be read
// (a regular file, a pipe, a terminal or another device), else the errno
// that says why not: EISDIR for a folder.
int input_fault(int fd);

// Creates the output file, or empties it when present; -1 with errno set.
int create_output(const std::string& name);

// True when name exists and is the very regular file open as fd (also
// through another link), so that creating it would empty the input.
bool same_file(int fd, const std::string& name);

ReadFn fd_reader(int fd);
WriteFn fd_writer(int fd);

}  // namespace byte2int
