// The printer behind DOS handle 4: the file or device that TARVO_PRINTER
// names, opened for appending for each use and closed after it.
//
// Raw mode (bit 5 of the device information) is what a screen dump asks
// for around its writes, so it marks the dump: switching it on opens the
// printer (a terminal is put in raw mode through termios) and the writes
// that follow are gathered in the page; switching it off hands the page to
// the system in one write, gives a terminal its settings back and closes
// the printer. One append per dump, so that the dumps of several analyzers
// into one file never mix, and one open per dump, so that a printer file
// renamed or removed between dumps is made anew. A write without raw mode
// opens, writes and closes at once.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvo {

// Bytes the page holds: more than a whole dump (at most 3 + 80 x 806 + 3 =
// 64 486). A raw write that would not fit sends the page gathered so far
// first.
constexpr size_t prnpage = size_t{1} << 17;

struct Printer {
    std::string path = "tarvo.prn";  // TARVO_PRINTER
    int fd = -1;          // open printer, -1: not open
    bool raw = false;     // bit 5 of the device information: raw output, a dump
    bool tty = false;     // fd is a terminal: raw mode goes through termios
    bool saved = false;   // cooked holds the terminal's settings while raw
    termios cooked{};
    uint8_t page[prnpage];  // the writes of the dump so far
    size_t len = 0;         // bytes in page
    // The last failure as "<head><printer path><tail>", the path kept
    // apart so that prnwhy can shorten it; head empty: none.
    std::string head, tail;
    ~Printer();  // a page not yet sent is dropped, the terminal's settings restored, the printer closed
};

// Seconds a write to a FIFO or terminal printer waits for its reader (or
// its line) to take more: a reader that stops reading, a pty whose other
// end never reads or an offline serial printer fails the dump then.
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

// Whether the printer opens: opened and, outside a dump, closed again. 0,
// or the DOS error code with the failure recorded.
uint16_t prnask(Printer& p);
// Raw mode on (the dump begins: the printer opened, a terminal made raw)
// or off (the dump ends: the page sent, the terminal restored, the printer
// closed). 0, or the DOS error code with the failure recorded.
uint16_t prnraw(Printer& p, bool raw);
// Takes n bytes (at most 65535): gathered in the page in raw mode, else
// written at once. False with the failure recorded and the printer closed.
bool prnput(Printer& p, const uint8_t* bytes, size_t n);
// The last failure in at most width characters, as the machine's prnwhy
// gives it.
std::string prnwhy(const Printer& p, size_t width);

}  // namespace tarvo
