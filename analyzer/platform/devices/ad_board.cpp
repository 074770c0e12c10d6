// The A/D board: timer, block control, memory window and the feeds.
#include "platform/devices/ad_board.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cpu/registers.h"


namespace tarvo {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double twopi = 6.283185307179586;
constexpr double tonemax = 1000000.0;  // highest tone:HZ
constexpr auto slice = std::chrono::milliseconds(20);  // longest sleep of one status read
// A capture block is complete this long after its last conversion was
// due even when the device has not delivered it all: the device's own
// buffering.
constexpr auto grace = std::chrono::milliseconds(500);
// A capture device that delivered nothing for this long has failed.
constexpr auto silent = std::chrono::seconds(2);

const char* const feeds = "capture, capture:NAME, tone:HZ, tone:HZ:AMPLITUDE, file:PATH or none";

// A whole decimal number of text, in lo..hi.
bool number(const std::string& text, double lo, double hi, double& v) {
    if (text.empty() || text.find_first_not_of("0123456789.+-eE") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(v) && v >= lo && v <= hi;
}

void log(Adboard& b, Busop::Kind kind, uint16_t addr, uint8_t value) {
    if (b.nbus < buslen) b.bus[b.nbus++] = Busop{kind, addr, value};
}

void poke(Adboard& b, int i, int16_t v) {
    const auto w = static_cast<uint16_t>(v);
    b.mem[brdsmp + 2 * i] = lob(w);
    b.mem[brdsmp + 2 * i + 1] = hib(w);
}

double rateof(const Pitctr& c) { return brdclk / (c.div == 0 ? 65536.0 : c.div); }

// A failure for pcfeed: head, then the feed's name.
void failed(Adboard& b, const char* head) {
    std::snprintf(b.why, sizeof b.why, "%s", head);
}

void tone(Adboard& b) {
    const double step = twopi * b.feed.hz / b.hz;
    for (int i = 0; i < b.n; ++i) {
        double v = std::round(b.feed.amp * brdtop * std::sin(b.phase));
        v = v > brdtop ? brdtop : (v < -brdtop ? -brdtop : v);
        poke(b, i, static_cast<int16_t>(v));
        b.phase = std::fmod(b.phase + step, twopi);
    }
}

// The next n samples of the file, from its start again at its end; zeros
// for an empty file and after a read error. A file that shrank since the
// start is looped at its new end: a read that meets it goes on from the
// start, even when it gave nothing (the block began right at that end);
// only a read from the start that gives nothing leaves zeros.
void file(Adboard& b) {
    const int64_t frame = 2 * b.chans;
    const int64_t count = (b.end - b.start) / frame;  // whole samples in the data
    int i = 0;
    while (i < b.n && count > 0) {
        if (b.pos >= count * frame) b.pos = 0;
        const int64_t from = b.pos;
        const int64_t take = std::min<int64_t>(b.n - i, count - b.pos / frame);
        size_t got = 0;
        if (!rdat(b.fd, b.start + b.pos, b.raw, static_cast<size_t>(take * frame), got)) {
            if (b.why[0] == '\0') failed(b, "Board feed file cannot be read: ");
            break;
        }
        const int64_t whole = static_cast<int64_t>(got) / frame;
        for (int64_t k = 0; k < whole; ++k) {
            const uint8_t* p = b.raw + k * frame;
            poke(b, i++, brdcnv(static_cast<int16_t>(mkw(p[1], p[0]))));
        }
        b.pos += whole * frame;
        if (whole < take) b.pos = count * frame;  // the file shrank: from its start again
        if (whole == 0 && from == 0) break;       // nothing left in it
    }
    for (; i < b.n; ++i) poke(b, i, 0);
}

// The captured samples of the block; zeros for those the device did not
// deliver. Called with the ring locked; the block no longer takes any.
void captured(Adboard& b, Clock::time_point now) {
    Ring& r = *b.ring;
    for (int i = 0; i < b.n; ++i) poke(b, i, i < r.got ? brdcnv(r.smp[i]) : 0);
    b.filled = r.got == b.n ? r.filled : now;
    const bool ok = b.cap && b.cap->alive() && now - r.last < silent;
    if (r.got == b.n) b.stalled = false;
    if (!ok && !b.stalled && b.cap) {
        b.stalled = true;
        failed(b, "Capture device failed: ");
    }
    r.want = 0;
    r.got = 0;
}

void start(Adboard& b, int words) {
    b.n = words > brdmax ? brdmax : words;
    b.hz = rateof(b.pit[0]);
    const Clock::time_point now = Clock::now();
    b.due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(b.n / b.hz));
    if (b.n == 0) return;
    if (b.feed.kind == Feed::capture) {
        if (!b.ring) return;
        std::lock_guard<std::mutex> lock(b.ring->mu);
        b.ring->want = b.n;
        b.ring->got = 0;
        b.ring->until = b.due + grace + b.ring->lag;
        return;
    }
    if (b.fast) {
        if (b.feed.kind == Feed::tone) tone(b);
        else file(b);
        b.n = 0;
        b.filled = now;
    }
}

// True once the block converting is complete; waits at most one slice.
bool ready(Adboard& b) {
    if (b.n == 0) return true;
    Clock::time_point now = Clock::now();
    if (b.feed.kind != Feed::capture) {
        if (now < b.due) {
            std::this_thread::sleep_for(std::min<Clock::duration>(b.due - now, slice));
            if (Clock::now() < b.due) return false;
        }
        if (b.feed.kind == Feed::tone) tone(b);
        else file(b);
        b.n = 0;
        b.filled = b.due;
        return true;
    }
    Ring& r = *b.ring;
    std::unique_lock<std::mutex> lock(r.mu);
    if (r.got < b.n && now < r.until) {
        r.full.wait_until(lock, std::min(r.until, now + slice), [&r, &b] { return r.got >= b.n; });
        now = Clock::now();
        if (r.got < b.n && now < r.until) return false;
    }
    captured(b, now);
    b.n = 0;
    return true;
}

// Counter 0 has a new divisor: the first one in the board's range opens
// the capture device; from then on its samples are converted to the
// board's rate.
void rated(Adboard& b) {
    if (b.feed.kind != Feed::capture) return;
    const Pitctr& c = b.pit[0];
    if (b.cap) {
        std::string error;
        if (!b.cap->rate(rateof(c), error)) {
            std::fprintf(stderr,
                         "tarvo: TARVO_BOARD=capture%s%s: no conversion to %.1f samples/s (%s); "
                         "the rate before stays\n",
                         b.feed.name.empty() ? "" : ":", b.feed.name.c_str(), rateof(c), error.c_str());
            std::fflush(stderr);
        }
        return;
    }
    if (b.tried || c.div < brddivlo || c.div > brddivhi) return;
    b.tried = true;
    std::string error;
    b.cap = capopen(b.feed.name, rateof(c), *b.ring, error);
    if (b.cap) return;
    std::fprintf(stderr, "tarvo: TARVO_BOARD=capture%s%s: no audio input (%s); running as TARVO_BOARD=none\n",
                 b.feed.name.empty() ? "" : ":", b.feed.name.c_str(), error.c_str());
    std::fflush(stderr);
    b.feed.kind = Feed::none;
    b.present = false;
}

void pitout(Adboard& b, int k, uint8_t v) {
    Pitctr& c = b.pit[k];
    switch ((c.ctl & pitrw) >> 4) {
    case 1: c.div = v; break;
    case 2: c.div = static_cast<uint16_t>(v << 8); break;
    case 3:
        if (!c.hinext) {
            c.low = v;
            c.hinext = true;
            return;
        }
        c.hinext = false;
        c.div = mkw(v, c.low);
        break;
    default: return;
    }
    c.loaded = true;
    if (k == 0) rated(b);
}

uint8_t pitin(Pitctr& c) {
    switch ((c.ctl & pitrw) >> 4) {
    case 1: return lob(c.div);
    case 2: return hib(c.div);
    default:
        c.hiread = !c.hiread;
        return c.hiread ? lob(c.div) : hib(c.div);
    }
}

}  // namespace

bool feedcfg(const std::string& text, Feed& f, std::string& error) {
    f = Feed{};
    const size_t colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    const std::string arg = colon == std::string::npos ? "" : text.substr(colon + 1);
    if (text == "none") return true;
    if (kind == "capture" && (colon == std::string::npos || !arg.empty())) {
        f.kind = Feed::capture;
        f.name = arg;
        return true;
    }
    if (kind == "file" && !arg.empty()) {
        f.kind = Feed::file;
        f.name = arg;
        return true;
    }
    if (kind == "tone" && colon != std::string::npos) {
        const size_t c2 = arg.find(':');
        if (number(arg.substr(0, c2), 0.0, tonemax, f.hz) &&
            (c2 == std::string::npos || number(arg.substr(c2 + 1), 0.0, 1.0, f.amp))) {
            f.kind = Feed::tone;
            return true;
        }
        f = Feed{};
        error = "tone:HZ with HZ from 0 to 1000000, or tone:HZ:AMPLITUDE with AMPLITUDE from 0 to 1";
        return false;
    }
    error = feeds;
    return false;
}

Adboard::~Adboard() {
    cap.reset();
    if (fd >= 0) ::close(fd);
}

bool brdinit(Adboard& b, const std::string& board, bool realtime, bool window, std::string& error) {
    if (!feedcfg(board, b.feed, error)) {
        error = "TARVO_BOARD: bad value \"" + board + "\" (" + error + ")";
        return false;
    }
    b.present = b.feed.kind != Feed::none;
    b.fast = !window && !realtime && b.feed.kind != Feed::capture;
    if (b.feed.kind == Feed::capture) b.ring = std::make_unique<Ring>();
    if (b.feed.kind != Feed::file) return true;
    const std::string& path = b.feed.name;
    const std::string what = "TARVO_BOARD: file " + path + ": ";
    // O_NONBLOCK: a FIFO is refused below, never waited on.
    b.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (b.fd < 0) {
        error = what + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(b.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = what + "not a regular file";
        return false;
    }
    ::fcntl(b.fd, F_SETFL, 0);
    b.start = 0;
    b.end = static_cast<int64_t>(st.st_size);
    Wave w;
    const Hdr h = wavhdr(b.fd, b.end, w);
    if (h == Hdr::none) return true;
    if (h != Hdr::pcm16) {
        error = what + wavwhy(h);
        return false;
    }
    b.chans = w.chans;
    b.start = w.start;
    b.end = w.end;
    return true;
}

uint8_t brdin(Adboard& b, uint16_t port) {
    const uint16_t off = static_cast<uint16_t>(port - brdport);
    uint8_t v = 0xFF;
    if (b.present) {
        switch (off) {
        case brdctl:
            // Sleeps in slices while the block converts, the window's
            // events taken between them; a machine that quits ends the
            // wait with the block as it stands.
            v = 1;
            if (!ready(b)) {
                const bool quit = b.host.wait != nullptr && b.host.wait(b.host.ctx);
                v = quit ? 1 : 0;
            }
            break;
        case pitc0:
        case pitc1:
        case pitc2: v = pitin(b.pit[off - pitc0]); break;
        default: break;
        }
    }
    log(b, Busop::in, port, v);
    return v;
}

void brdout(Adboard& b, uint16_t port, uint8_t value) {
    log(b, Busop::out, port, value);
    if (!b.present) return;
    const uint16_t off = static_cast<uint16_t>(port - brdport);
    switch (off) {
    case brdctl: b.lenlo = value; break;
    case brdcnth:
        if (b.feed.kind == Feed::capture && b.ring && b.n > 0) {
            // A block started over the one converting.
            std::lock_guard<std::mutex> lock(b.ring->mu);
            b.ring->want = 0;
        }
        start(b, mkw(value, b.lenlo));
        break;
    case pitc0:
    case pitc1:
    case pitc2: pitout(b, off - pitc0, value); break;
    case pitcw: {
        const int k = value >> 6;
        if (k == 3 || (value & pitrw) == 0) break;  // read-back (an 8254's), or a count latch
        b.pit[k].ctl = value;
        b.pit[k].hinext = false;
        b.pit[k].hiread = false;
        break;
    }
    default: break;
    }
}

uint8_t brdrd(Adboard& b, uint16_t off) {
    const uint8_t v = b.present ? b.mem[off] : 0xFF;
    log(b, Busop::rd, off, v);
    return v;
}

void brdwr(Adboard& b, uint16_t off, uint8_t value) {
    log(b, Busop::wr, off, value);
    if (b.present) b.mem[off] = value;
}

int brdbus(Adboard& b, Busop* ops, int max) {
    const int n = max < b.nbus ? max : b.nbus;
    std::copy(b.bus, b.bus + n, ops);
    b.nbus = 0;
    return n;
}

bool brdwhy(Adboard& b, char* msg, size_t size) {
    if (b.why[0] == '\0' || size == 0) return false;
    // The name shortened from the left to fit: its end tells most.
    std::string name = b.feed.name.empty() ? "default audio input" : b.feed.name;
    const size_t room = size - 1 > std::strlen(b.why) ? size - 1 - std::strlen(b.why) : 0;
    if (name.size() > room) name = room > 3 ? "..." + name.substr(name.size() - (room - 3)) : "";
    std::snprintf(msg, size, "%s%s", b.why, name.c_str());
    b.why[0] = '\0';
    return true;
}

}  // namespace tarvo
