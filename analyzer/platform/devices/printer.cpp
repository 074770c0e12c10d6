// The printer device behind DOS handle 4.
#include "platform/devices/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace tarvo {

namespace {

using Clock = std::chrono::steady_clock;

const std::string stalled = ": not read for " + std::to_string(prnwait) + " seconds";

void fail(Printer& p, const char* head, const std::string& tail) {
    p.head = head;
    p.tail = tail;
}

std::string why(int err) { return std::string(": ") + std::strerror(err); }

// The terminal whose raw mode a dump holds, for the handler of the signals
// that end the program: SIGINT, SIGTERM and SIGHUP, where they would end
// it (their action the default one), give the terminal its settings back
// first. One terminal at a time.
constexpr int guardsig[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int nguard = 3;
struct Guard {
    volatile sig_atomic_t fd = -1;
    termios cooked{};
    bool set[nguard] = {};
    struct sigaction old[nguard];
};
Guard sigguard;

void onsig(int sig) {
    const int fd = sigguard.fd;
    if (fd >= 0) (void)::tcsetattr(fd, TCSANOW, &sigguard.cooked);
    // The default action once the handler returns: the program ends as
    // the signal would have ended it.
    (void)::signal(sig, SIG_DFL);
    (void)::raise(sig);
}

void guardon(const Printer& p) {
    if (sigguard.fd >= 0) return;
    sigguard.cooked = p.cooked;
    for (int i = 0; i < nguard; ++i) {
        sigguard.set[i] = false;
        if (::sigaction(guardsig[i], nullptr, &sigguard.old[i]) != 0) continue;
        if ((sigguard.old[i].sa_flags & SA_SIGINFO) != 0 || sigguard.old[i].sa_handler != SIG_DFL) continue;
        struct sigaction sa{};
        sa.sa_handler = onsig;
        sigfillset(&sa.sa_mask);
        sigguard.set[i] = ::sigaction(guardsig[i], &sa, nullptr) == 0;
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    sigguard.fd = p.fd;
}

void guardoff(const Printer& p) {
    if (sigguard.fd < 0 || sigguard.fd != p.fd) return;
    for (int i = 0; i < nguard; ++i)
        if (sigguard.set[i]) (void)::sigaction(guardsig[i], &sigguard.old[i], nullptr);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    sigguard.fd = -1;
}

// Waits until a terminal has sent what was written to it; false when its
// output queue did not shrink for prnwait seconds. A device that cannot
// say counts as drained.
bool drain(const Printer& p) {
    if (!p.tty) return true;
    int last = -1;
    Clock::time_point moved = Clock::now();
    for (;;) {
        int queued = 0;
        if (::ioctl(p.fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
        const Clock::time_point now = Clock::now();
        if (last < 0 || queued < last) {
            last = queued;
            moved = now;
        } else if (now - moved >= std::chrono::seconds(prnwait)) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Terminal settings back to what they were before raw mode; false with
// errno when the terminal refused them.
bool cook(Printer& p) {
    if (!p.saved) return true;
    const bool ok = ::tcsetattr(p.fd, TCSANOW, &p.cooked) == 0;
    const int err = errno;
    p.saved = false;
    guardoff(p);
    errno = err;
    return ok;
}

// Closes the printer; false with errno when the close reports a failure
// of what was written. After a failure (drained false) what a terminal
// still holds is dropped first, so that neither the restore nor the close
// waits on a line that takes nothing.
bool shut(Printer& p, bool drained) {
    if (p.fd < 0) return true;
    // A flush that fails leaves only the close to wait on the line.
    if (!drained && p.tty) (void)::tcflush(p.fd, TCOFLUSH);
    (void)cook(p);
    const int r = ::close(p.fd);
    p.fd = -1;
    p.len = 0;
    return r == 0 || errno == EINTR;
}

// Raw mode on an open terminal: no output processing (a line feed stays a
// line feed), 8-bit characters. What was queued before goes out first.
bool makraw(Printer& p) {
    if (!p.tty || p.saved) return true;
    if (!drain(p)) {
        errno = ETIMEDOUT;
        return false;
    }
    if (::tcgetattr(p.fd, &p.cooked) != 0) return false;
    termios t = p.cooked;
    ::cfmakeraw(&t);
    if (::tcsetattr(p.fd, TCSANOW, &t) != 0) return false;
    p.saved = true;
    guardon(p);
    return true;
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

// Opens the printer when it is not open; 0, or the DOS error code with the
// failure recorded.
uint16_t opnprn(Printer& p) {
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
            fail(p, "cannot open printer ", why(err));
        return err == EACCES || err == EPERM || err == EROFS || err == EISDIR ? doserraccess : doserrfail;
    }
    // A FIFO, a socket and a terminal stay non-blocking: put waits for
    // them to take more with a limit. Anything else blocks as usual.
    struct stat st;
    bool waits = false;
    int fl = -1;
    if (::fstat(fd, &st) == 0) {
        waits = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || ::isatty(fd) == 1;
        fl = ::fcntl(fd, F_GETFL);
    }
    if (fl < 0 || (!waits && ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) < 0)) {
        const int err = errno;
        ::close(fd);
        fail(p, "cannot open printer ", why(err));
        return doserrfail;
    }
    p.fd = fd;
    p.tty = ::isatty(fd) == 1;
    p.len = 0;
    return 0;
}

// The dump begins, or goes on: the printer open (a new open starts with
// an empty page), a terminal raw. 0, or the DOS error code with the
// failure recorded and the printer closed.
uint16_t begin(Printer& p) {
    if (const uint16_t e = opnprn(p)) return e;
    if (!makraw(p)) {
        const int err = errno;
        fail(p, "cannot make printer ", err == ETIMEDOUT ? stalled : " raw" + why(err));
        (void)shut(p, false);
        return doserrfail;
    }
    return 0;
}

// Writes all n bytes to the open printer; false with the failure recorded.
bool put(Printer& p, const uint8_t* bytes, size_t n) {
    NoPipe nopipe;
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(p.fd, bytes + done, n - done);
        if (w < 0 && errno == EAGAIN) {
            // No progress for prnwait seconds fails the write.
            pollfd pf{p.fd, POLLOUT, 0};
            const int r = ::poll(&pf, 1, prnwait * 1000);
            if (r > 0 || (r < 0 && errno == EINTR)) continue;
            fail(p, "cannot write printer ", r == 0 ? stalled : why(errno));
            return false;
        }
        if (w < 0) {
            if (errno == EINTR) continue;
            fail(p, "cannot write printer ", why(errno));
            return false;
        }
        done += static_cast<size_t>(w);
    }
    return true;
}

// The page to the printer, the terminal drained and restored, the printer
// closed; false with the failure recorded.
bool send(Printer& p) {
    bool ok = put(p, p.page, p.len);
    bool drained = ok;
    if (ok && !drain(p)) {
        fail(p, "cannot write printer ", stalled);
        ok = drained = false;
    }
    if (drained && !cook(p)) {
        fail(p, "cannot restore printer ", why(errno));
        ok = false;
    }
    if (!shut(p, drained) && ok) {
        fail(p, "cannot write printer ", why(errno));
        ok = false;
    }
    return ok;
}

}  // namespace

Printer::~Printer() { (void)shut(*this, false); }

uint16_t prnask(Printer& p) {
    if (p.raw) return begin(p);
    if (const uint16_t e = opnprn(p)) return e;
    (void)shut(p, true);
    return 0;
}

uint16_t prnraw(Printer& p, bool raw) {
    if (raw == p.raw) return 0;
    if (raw) {
        if (const uint16_t e = begin(p)) return e;
        p.raw = true;
        return 0;
    }
    p.raw = false;
    // A dump whose write failed has closed the printer already and has
    // nothing left to send.
    if (p.fd < 0) return 0;
    return send(p) ? 0 : doserrwrite;
}

bool prnput(Printer& p, const uint8_t* bytes, size_t n) {
    if (n > prnpage) n = prnpage;
    if (p.raw) {
        // The dump's printer opened again when an earlier write of the
        // dump failed.
        if (p.fd < 0 && begin(p) != 0) return false;
        if (p.len + n > prnpage) {
            if (!put(p, p.page, p.len)) {
                (void)shut(p, false);
                return false;
            }
            p.len = 0;
        }
        std::memcpy(p.page + p.len, bytes, n);
        p.len += n;
        return true;
    }
    if (opnprn(p) != 0) return false;
    std::memcpy(p.page, bytes, n);
    p.len = n;
    return send(p);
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
