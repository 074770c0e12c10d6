#include "config/conpau.h"

#include <cerrno>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

#include "platform/pc.h"

extern char** environ;

namespace tarvo {

namespace {

// Runs line as a shell command and waits for it; the pause goes on
// whatever the command's outcome.
void shell(Pc& pc, const std::string& line) {
    char sh[] = "/bin/sh";
    char dc[] = "-c";
    std::string cmd = line;
    char* argv[] = {sh, dc, cmd.data(), nullptr};
    pid_t pid = 0;
    const int err = posix_spawn(&pid, sh, nullptr, nullptr, argv, environ);
    if (err != 0) {
        conout(pc, "?cannot run /bin/sh\n");
        return;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

void conpau(Pc& pc, std::string_view message) {
    std::string line(message);
    line += '\n';
    conout(pc, line);
    if (conline(pc, line) && !line.empty()) shell(pc, line);
}

}  // namespace tarvo
