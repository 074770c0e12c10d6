// The input script of TARVO_SCRIPT: one event a line, "FRAME ACTION ARGS",
// blank lines and lines starting with # ignored. FRAME counts main-loop
// frames from 1; the lines must come in frame order.
//   key K          K: one printable character, or a key name (keys.h)
//   press B X Y    B: left or right; a press and a release at pixel X, Y
//   down B X Y     button down at X, Y
//   up B           button up
//   move X Y
//   snap FILE      the screen as it stands, as an indexed PNG
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input/keys.h"

namespace tarvo {

struct Step {
    enum Action : uint8_t { key, press, down, up, move, snap };
    long frame = 1;
    Action action = key;
    PcKey pckey;
    int button = 0;   // 0 left, 1 right
    int x = 0, y = 0; // 0..639, 0..349
    std::string file;
};

struct Script {
    std::vector<Step> steps;
    size_t next = 0;  // first step not yet taken
};

// Parses the text of a script; false with "NAME line N: "TEXT": what is
// wrong" for the first malformed line (name: the file's name, for the
// message). A line that holds a NUL byte is malformed. TEXT is the line's
// first 80 characters, "..." when it is longer, control characters as \xNN.
bool scriptparse(std::string_view text, std::string_view name, Script& s, std::string& error);

// The most a script may hold: 16 MB.
constexpr size_t scriptmax = size_t{16} << 20;
// Seconds a script that is a pipe may give nothing before the start-up
// gives it up: no writer came, or the writer stopped without closing it.
constexpr int scriptwait = 5;

// Reads and parses a script file or pipe (a regular file, a pipe, a FIFO
// or a socket; a terminal or another device is refused); false with a
// message (the system's reason when it cannot be read, what the path is
// when it is refused, or the size limit).
bool scriptload(const std::string& path, Script& s, std::string& error);

}  // namespace tarvo
