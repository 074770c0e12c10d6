// The text console: standard input and output when headless; in a window
// the screen by teletype and the keyboard BIOS, with echo and Backspace.
// Messages that end the program go to standard error.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/input/bios/poll.h"
#include "platform/machine/bus/machine.h"
#include "platform/presentation/console/console.h"
#include "platform/video/bios/video_bios.h"

extern char** environ;

namespace tarvo {

namespace {

constexpr uint8_t textcolor = 7;

void ttyout(Pc& pc, char c) {
    if (c == '\n') vbtty(pc, '\r', textcolor);
    vbtty(pc, static_cast<uint8_t>(c), textcolor);
}

}  // namespace

void conout(Pc& pc, std::string_view text) {
    if (!pc.win) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return;
    }
    for (char c : text) ttyout(pc, c);
    pcrefresh(pc);
}

void connote(Pc& pc, std::string_view line) {
    std::FILE* f = pc.win ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fflush(f);
}

bool conask(const Pc& pc) { return pc.win || pc.cfg.conin != nullptr || ::isatty(STDIN_FILENO) == 1; }

bool conwin(const Pc& pc) { return pc.win != nullptr; }

bool conline(Pc& pc, std::string& line) {
    line.clear();
    if (!pc.win) {
        pcprompt(pc, "the console waits for a line");
        std::FILE* in = pc.cfg.conin != nullptr ? pc.cfg.conin : stdin;
        int c;
        bool any = false, nul = false;
        while ((c = std::getc(in)) != EOF) {
            any = true;
            if (c == '\n') break;
            if (c == '\0') nul = true;
            if (line.size() < conmax) line.push_back(static_cast<char>(c));
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (nul) {
            // No keyboard types a NUL: the reply is not text.
            line.clear();
            conout(pc, "?malformed reply (a NUL byte in it): taken as an empty line\n");
        }
        return any;
    }
    for (;;) {
        // Each key typed is a rest point, so that a snap behind it shows
        // the line as far as it has been typed.
        pcprompt(pc, "the console waits for a line");
        Regs r;
        r.ax = 0x0000;
        int86(pc, 0x16, r);
        const uint8_t c = lob(r.ax);
        if (r.ax == 0 && pc.quit) return false;
        if (c == '\r') {
            conout(pc, "\n");
            return true;
        }
        if (c == '\b') {
            if (!line.empty()) {
                line.pop_back();
                conout(pc, "\b \b");
            }
        } else if (c >= 0x20) {
            line.push_back(static_cast<char>(c));
            conout(pc, std::string_view(line).substr(line.size() - 1));
        }
    }
}

void conshl(Pc& pc, const std::string& line) {
    if (!pc.cfg.shell) return;
    char sh[] = "/bin/sh";
    char dc[] = "-c";
    std::string cmd = line;
    char* argv[] = {sh, dc, cmd.data(), nullptr};
    // In a window the command's standard output and error are a pipe that
    // the text screen shows.
    int out[2] = {-1, -1};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (pc.win && ::pipe2(out, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&fa, out[1], STDERR_FILENO);
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, sh, &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    if (out[1] >= 0) ::close(out[1]);
    if (spawned != 0) {
        if (out[0] >= 0) ::close(out[0]);
        conout(pc, "?cannot run /bin/sh\n");
        return;
    }
    if (out[0] >= 0) {
        char buf[512];
        for (;;) {
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            conout(pc, std::string_view(buf, static_cast<size_t>(n)));
        }
        ::close(out[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Standard error only: headless the console is standard output, where
// the message would be a second copy, and a window closes at the exit.
void confatal(Pc& pc, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    pcexit(pc, 1);
}

}  // namespace tarvo
