// The printer device behind DOS handle 4.
#include "platform/devices/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>


namespace tarvo {

namespace {

void fail(Printer& p, const char* head, const std::string& tail) {
    p.head = head;
    p.tail = tail;
}

// Terminal settings back to what they were before raw mode.
void cook(Printer& p) {
    if (!p.saved) return;
    (void)::tcsetattr(p.fd, TCSADRAIN, &p.cooked);
    p.saved = false;
}

void shut(Printer& p) {
    if (p.fd < 0) return;
    cook(p);
    ::close(p.fd);
    p.fd = -1;
}

// Raw mode on an open terminal: no output processing (a line feed stays a
// line feed), 8-bit characters. Drained first, so that what was written
// before goes out as it was written.
bool makraw(Printer& p) {
    if (!p.tty || p.saved) return true;
    if (::tcgetattr(p.fd, &p.cooked) != 0) return false;
    termios t = p.cooked;
    ::cfmakeraw(&t);
    if (::tcsetattr(p.fd, TCSADRAIN, &t) != 0) return false;
    p.saved = true;
    return true;
}

uint16_t rawerr(Printer& p, int err) {
    fail(p, "cannot make printer ", std::string(" raw: ") + std::strerror(err));
    shut(p);
    return doserrfail;
}

// Blocks SIGPIPE around a write, so that a FIFO whose reader has gone
// gives EPIPE instead of ending the program; a SIGPIPE raised here is
// taken back before the old mask returns.
class NoPipe {
public:
    NoPipe() {
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &old);
    }
    ~NoPipe() {
        sigset_t pend;
        if (!sigismember(&old, SIGPIPE) && sigpending(&pend) == 0 && sigismember(&pend, SIGPIPE)) {
            const timespec now{0, 0};
            (void)sigtimedwait(&pipe, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    NoPipe(const NoPipe&) = delete;
    NoPipe& operator=(const NoPipe&) = delete;

private:
    sigset_t pipe, old;
};

}  // namespace

Printer::~Printer() { shut(*this); }

uint16_t prnopen(Printer& p) {
    if (p.fd >= 0) return 0;
    const std::string& path = p.path;
    // Not blocking: a FIFO without a reader fails at once (ENXIO) instead
    // of waiting for one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        struct stat st;
        if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
            fail(p, "cannot open printer ", ": no program reads the FIFO");
        else
            fail(p, "cannot open printer ", std::string(": ") + std::strerror(err));
        return err == EACCES || err == EPERM || err == EROFS || err == EISDIR ? doserraccess : doserrfail;
    }
    // A FIFO stays non-blocking: prnput waits for its reader with a limit.
    struct stat st;
    p.pipe = ::fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0 || (!p.pipe && ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) < 0)) {
        const int err = errno;
        ::close(fd);
        fail(p, "cannot open printer ", std::string(": ") + std::strerror(err));
        return doserrfail;
    }
    p.fd = fd;
    p.tty = ::isatty(fd) == 1;
    if (p.raw && !makraw(p)) return rawerr(p, errno);
    return 0;
}

uint16_t prnraw(Printer& p, bool raw) {
    p.raw = raw;
    if (!raw) {
        cook(p);
        return 0;
    }
    if (const uint16_t e = prnopen(p)) return e;
    if (!makraw(p)) return rawerr(p, errno);
    return 0;
}

bool prnput(Printer& p, const uint8_t* bytes, size_t n) {
    if (prnopen(p) != 0) return false;
    NoPipe guard;
    size_t put = 0;
    while (put < n) {
        const ssize_t w = ::write(p.fd, bytes + put, n - put);
        if (w < 0 && errno == EAGAIN && p.pipe) {
            pollfd pf{p.fd, POLLOUT, 0};
            const int r = ::poll(&pf, 1, prnwait * 1000);
            if (r > 0 || (r < 0 && errno == EINTR)) continue;
            fail(p, "cannot write printer ",
                 ": the program that reads the FIFO took nothing for " + std::to_string(prnwait) + " seconds");
            shut(p);
            return false;
        }
        if (w < 0) {
            if (errno == EINTR) continue;
            fail(p, "cannot write printer ", std::string(": ") + std::strerror(errno));
            shut(p);
            return false;
        }
        put += static_cast<size_t>(w);
    }
    return true;
}

std::string prnwhy(const Printer& p, size_t width) {
    if (p.head.empty()) return "";
    const std::string& path = p.path;
    const size_t fixed = p.head.size() + p.tail.size();
    std::string msg;
    if (fixed + path.size() <= width)
        msg = p.head + path + p.tail;
    else if (fixed + 4 <= width)
        msg = p.head + "..." + path.substr(path.size() - (width - fixed - 3)) + p.tail;
    else
        msg = (p.head + path + p.tail).substr(0, width);
    return msg;
}

}  // namespace tarvo
