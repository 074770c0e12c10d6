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
    if (conline(pc, line) && !line.empty()) conshl(pc, line);
}

}  // namespace tarvo
