#include "config/report/error_box.h"

#include <cstring>

#include "core/input/input.h"
#include "display/video.h"
#include "platform/pc.h"

namespace tarvo {

namespace {

constexpr int16_t boxcol = 20;
constexpr size_t msgmax = 59;  // columns 20..78
const char* const dashes = "-----------------------------------";  // 35

// The five lines of the box, in drawing order; row 7 stays untouched.
void drwbox(Video& v, const char* msg) {
    xtext(v, boxcol, 4, 1, dashes);
    xtext(v, boxcol, 5, 3, "           E R R O R . . .     ");
    xtext(v, boxcol, 6, 12, msg);
    xtext(v, boxcol, 8, 3, "     Type any key to continue.");
    xtext(v, boxcol, 9, 1, dashes);
}

}  // namespace

void xtext(Video& v, int16_t col, int16_t row, int16_t color, const char* text) {
    gtext(v, col, row, static_cast<uint16_t>(uicolr[color] + 128), text);
}

void errbox(Video& v, const char* msg, Boxkey key) {
    char line[msgmax + 1] = {};
    std::strncpy(line, msg, msgmax);
    drwbox(v, line);
    // The key is looked at, and taken only when asked: for a box that
    // comes back every frame the command stage of this frame acts on it,
    // so that the box cannot swallow the keys that would choose another
    // source or leave.
    do {
        pcrest(*v.pc, "the error box waits for a key");  // a snap here shows the box
    } while (kbpeek(*v.pc) == 0 && !pcquit(*v.pc));
    if (key == Boxkey::take) (void)kbpoll(*v.pc);
    drwbox(v, line);
}

}  // namespace tarvo
