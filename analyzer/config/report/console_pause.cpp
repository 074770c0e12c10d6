#include "config/report/console_pause.h"

#include <string>

#include "platform/pc.h"

namespace tarvo {

void conpau(Pc& pc, std::string_view message, std::string_view note) {
    std::string line(message);
    line += '\n';
    if (!note.empty()) {
        line += note;
        line += '\n';
    }
    conout(pc, line);
    // Headless with an answer file or a pipe as standard input the pause
    // goes on at once: its next line belongs to the dialogue.
    if (!conask(pc)) return;
    if (!conwin(pc)) {
        if (conline(pc, line) && !line.empty()) conshl(pc, line);
        return;
    }
    // In a window the prompt says what the pause takes, and a command's
    // output stays on the text screen, the prompt under it, until Enter
    // (or the window's closing) lets the program go on.
    for (;;) {
        conout(pc, "(Enter to continue, or a command) ");
        if (!conline(pc, line) || line.empty()) return;
        conshl(pc, line);
    }
}

}  // namespace tarvo
