// The printer behind DOS handle 4: the file or device that TARVO_PRINTER
// names, opened for appending when first used, and a terminal put in raw
// mode while the program asks for raw output.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvo {

struct Printer {
    std::string path = "tarvo.prn";  // TARVO_PRINTER
    int fd = -1;          // open printer, -1: not open (yet, or after a failure)
    bool raw = false;     // bit 5 of the device information: raw output
    bool tty = false;     // fd is a terminal: raw mode goes through termios
    bool pipe = false;    // fd is a FIFO or socket, kept non-blocking: a reader
                          // that stops reading fails a write after prnwait seconds
    bool saved = false;   // cooked holds the terminal's settings while raw
    termios cooked{};
    // The last failure as "<head><printer path><tail>", the path kept
    // apart so that prnwhy can shorten it; head empty: none.
    std::string head, tail;
    ~Printer();  // the terminal's settings restored, the printer closed
};

// Seconds a write to a FIFO printer waits for its reader to take more.
constexpr int prnwait = 5;

// DOS error codes that the printer functions return in AX.
enum : uint16_t {
    doserrfunc = 0x01,    // invalid function
    doserraccess = 0x05,  // access denied
    doserrhandle = 0x06,  // invalid handle
    doserrdata = 0x0D,    // invalid data
    doserrwrite = 0x1D,   // write fault
    doserrfail = 0x1F,    // general failure
};

// Opens the printer when it is not open; 0, or the DOS error code with
// the failure recorded.
uint16_t prnopen(Printer& p);
// Raw mode on or off: on opens the printer; a terminal is switched
// through termios. 0, or the DOS error code with the failure recorded.
uint16_t prnraw(Printer& p, bool raw);
// Writes all n bytes; false with the failure recorded and the printer
// closed, so that the next use opens it again.
bool prnput(Printer& p, const uint8_t* bytes, size_t n);
// The last failure in at most width characters, as the machine's prnwhy
// gives it.
std::string prnwhy(const Printer& p, size_t width);

}  // namespace tarvo
