#include "platform/input/script.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text/shown.h"

namespace tarvo {

namespace {

// Text of the script as a message shows it: its first 80 characters,
// "..." when there are more, control characters but tabs as \xNN.
std::string echo(std::string_view text) { return shown(text, shwlen, true); }

// A word of a line in quotes, for a message.
std::string quote(std::string_view w) { return "\"" + echo(w) + "\""; }

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> w;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) w.push_back(line.substr(i, j - i));
        i = j;
    }
    return w;
}

bool number(std::string_view s, long lo, long hi, long& v) {
    if (s.empty() || s.size() > 18) return false;
    std::string t(s);
    char* end = nullptr;
    errno = 0;
    v = std::strtol(t.c_str(), &end, 10);
    return errno == 0 && end != t.c_str() && *end == '\0' && v >= lo && v <= hi;
}

// One non-blank, non-comment line into st; the reason when malformed.
std::string parseline(std::string_view line, Step& st) {
    const std::vector<std::string_view> w = words(line);
    if (w.size() < 2) return "expected FRAME ACTION ARGS";
    if (!number(w[0], 1, 1000000000L, st.frame)) return "bad frame number " + quote(w[0]);
    const std::string_view act = w[1];
    const size_t nargs = w.size() - 2;

    auto button = [&](std::string_view b) {
        if (b == "left") st.button = 0;
        else if (b == "right") st.button = 1;
        else return false;
        return true;
    };
    auto point = [&](std::string_view xs, std::string_view ys, std::string& why) {
        long x = 0, y = 0;
        if (!number(xs, 0, 639, x)) why = "bad x " + quote(xs) + " (0..639)";
        else if (!number(ys, 0, 349, y)) why = "bad y " + quote(ys) + " (0..349)";
        st.x = static_cast<int>(x);
        st.y = static_cast<int>(y);
        return why.empty();
    };

    std::string why;
    if (act == "key") {
        st.action = Step::key;
        if (nargs != 1) return "key takes one key";
        if (!keyname(w[2], st.pckey)) return "unknown key " + quote(w[2]);
    } else if (act == "press" || act == "down") {
        st.action = act == "press" ? Step::press : Step::down;
        if (nargs != 3) return std::string(act) + " takes a button and X Y";
        if (!button(w[2])) return "bad button " + quote(w[2]) + " (left or right)";
        if (!point(w[3], w[4], why)) return why;
    } else if (act == "up") {
        st.action = Step::up;
        if (nargs != 1) return "up takes a button";
        if (!button(w[2])) return "bad button " + quote(w[2]) + " (left or right)";
    } else if (act == "move") {
        st.action = Step::move;
        if (nargs != 2) return "move takes X Y";
        if (!point(w[2], w[3], why)) return why;
    } else if (act == "snap") {
        st.action = Step::snap;
        if (nargs != 1) return "snap takes one file name";
        st.file = std::string(w[2]);
    } else {
        return "unknown action " + quote(act);
    }
    return {};
}

// The kinds of file a script is read from: not a device (a folder fails
// its read with the system's reason).
bool readable(mode_t m) { return !S_ISCHR(m) && !S_ISBLK(m); }

const char* kind(mode_t m) { return S_ISCHR(m) ? "a character device (a terminal, say)" : "a block device"; }

}  // namespace

bool scriptparse(std::string_view text, std::string_view name, Script& s, std::string& error) {
    s = Script{};
    size_t lineno = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineno;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        Step st;
        const size_t nul = line.find('\0');
        std::string why = nul != std::string_view::npos ? "a NUL byte at column " + std::to_string(nul + 1)
                                                        : parseline(line, st);
        if (why.empty() && !s.steps.empty() && st.frame < s.steps.back().frame)
            why = "frame " + std::to_string(st.frame) + " comes after frame " +
                  std::to_string(s.steps.back().frame);
        if (!why.empty()) {
            error = std::string(name) + " line " + std::to_string(lineno) + ": " + quote(line) + ": " + why;
            s = Script{};
            return false;
        }
        s.steps.push_back(st);
    }
    return true;
}

bool scriptload(const std::string& path, Script& s, std::string& error) {
    // A file or a pipe (TARVO_SCRIPT=<(generator), a named pipe): read to
    // its end. O_NONBLOCK: the open of a named pipe does not wait for a
    // writer; a pipe is read only when poll says so, and a pipe that gives
    // nothing for scriptwait seconds (no writer came, or the writer stopped
    // without closing it) ends the start-up instead of holding it forever.
    // Only a regular file, a pipe or a FIFO (or a socket, read as a pipe):
    // a terminal or another device would be read without end, and is
    // refused before it is opened, and again by what the open gave. A
    // folder fails its read.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !readable(st.st_mode)) {
        error = "TARVO_SCRIPT: " + path + " is " + kind(st.st_mode) + "; an input script is a file or a pipe";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "TARVO_SCRIPT: cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::fstat(fd, &st) != 0) {
        error = "TARVO_SCRIPT: cannot read " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!readable(st.st_mode)) {
        error = "TARVO_SCRIPT: " + path + " is " + kind(st.st_mode) + "; an input script is a file or a pipe";
        ::close(fd);
        return false;
    }
    const bool pipe = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
    if (!pipe) {
        const int fl = ::fcntl(fd, F_GETFL);
        if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) < 0) {
            error = "TARVO_SCRIPT: cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
    }
    std::string text;
    char buf[65536];
    int err = 0;
    bool stalled = false;
    while (text.size() <= scriptmax) {
        if (pipe) {
            pollfd pf{fd, POLLIN, 0};
            const int r = ::poll(&pf, 1, scriptwait * 1000);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) {
                err = errno;
                break;
            }
            if (r == 0) {
                stalled = true;
                break;
            }
        }
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (stalled) {
        error = "TARVO_SCRIPT: nothing came from " + path + " for " + std::to_string(scriptwait) +
                " seconds (no program writes it, or its writer stopped without closing it)";
        return false;
    }
    if (err != 0) {
        error = "TARVO_SCRIPT: cannot read " + path + ": " + std::strerror(err);
        return false;
    }
    if (text.size() > scriptmax) {
        error = "TARVO_SCRIPT: " + path + " holds more than " + std::to_string(scriptmax >> 20) +
                " MB, the most an input script may hold";
        return false;
    }
    return scriptparse(text, "TARVO_SCRIPT " + path, s, error);
}

}  // namespace tarvo
