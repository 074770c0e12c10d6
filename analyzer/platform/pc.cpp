// Power on and off, the frame hooks, input polls and the presentation.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/bda.h"
#include "platform/cga.h"
#include "platform/kbd.h"
#include "platform/machine.h"
#include "platform/snap.h"
#include "platform/vbios.h"

namespace tarvo {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto refresh = std::chrono::milliseconds(16);
constexpr auto waitshow = std::chrono::milliseconds(250);  // screen shown again while waiting on a device
// The count starts again at each frame or input event, so only a loop that does neither reaches
// the sleep.
constexpr long idlepolls = 8;  // polls without a frame before a window poll sleeps

// Height of the rendered screen: 200 in mode 6, else 350.
int imgheight(Pc& pc) { return vbcurmode(pc) == vmcga ? 200 : 350; }

// A position in screen pixels to the driver's coordinates (they differ
// only in text mode, where the driver counts 200 lines).
void mousepos(Pc& pc, int x, int y) {
    // In text mode the picture has 350 lines and the driver 200, so y 175 becomes 100. In mode
    // 10h, after a reset there, both are 350 and y is unchanged.
    msmove(pc.mouse, x, y * pc.mouse.height / imgheight(pc));
}

// A snapshot that fails is reported at once; the run goes on, and ends
// with status 1.
void snapshot(Pc& pc, const std::string& file) {
    // Renders afresh, so the picture shows video memory at this moment and not the last frame
    // presented.
    pcrender(pc, pc.img);
    std::string error;
    if (!pngsnap(file, pc.img, pcvalues(pc), error)) {
        std::fprintf(stderr, "tarvo: %s\n", error.c_str());
        pc.failed = true;
    }
}

void deliver(Pc& pc, const Step& st) {
    switch (st.action) {
    case Step::key: (void)kbdput(pc, st.pckey); break;
    // Down and up come in one step, so a status call never sees the button held; the press count
    // of function 5 still records it.
    case Step::press:
        mousepos(pc, st.x, st.y);
        msbutton(pc.mouse, st.button, true);
        msbutton(pc.mouse, st.button, false);
        break;
    case Step::down:
        mousepos(pc, st.x, st.y);
        msbutton(pc.mouse, st.button, true);
        break;
    case Step::up: msbutton(pc.mouse, st.button, false); break;
    case Step::move: mousepos(pc, st.x, st.y); break;
    case Step::snap: break;
    }
}

// The snaps that are due up to the next input event, then that event.
bool scriptstep(Pc& pc) {
    // At most one input event is delivered a call, even when several are due in the same frame.
    // With key, snap, key all due, the first poll gives the first key; the second takes the snap,
    // which can show that key's effect, and then gives the second key.
    Script& s = pc.script;
    while (s.next < s.steps.size() && s.steps[s.next].frame <= pc.frame) {
        const Step& st = s.steps[s.next++];
        if (st.action == Step::snap) {
            snapshot(pc, st.file);
            continue;
        }
        deliver(pc, st);
        return true;
    }
    return false;
}

// Takes all waiting events at once, unlike the script. A quit event only sets the flag; the caller
// of pcquit acts on it.
bool drainwin(Pc& pc) {
    bool got = false;
    InputEvent ev;
    while (pc.win->poll(ev)) {
        got = true;
        switch (ev.kind) {
        case InputEvent::key: (void)kbdput(pc, {ev.scan, ev.chr}); break;
        case InputEvent::motion: mousepos(pc, ev.x, ev.y); break;
        case InputEvent::down:
            mousepos(pc, ev.x, ev.y);
            msbutton(pc.mouse, ev.button, true);
            break;
        case InputEvent::up:
            mousepos(pc, ev.x, ev.y);
            msbutton(pc.mouse, ev.button, false);
            break;
        case InputEvent::quit: pc.quit = true; break;
        }
    }
    return got;
}

void present(Pc& pc) {
    // Measures the lag once for each newer fill time, so redrawing the same data does not make it
    // grow.
    if (pc.brd.filled > pc.seen) {
        pc.seen = pc.brd.filled;
        pc.lag = Clock::now() - pc.brd.filled;
    }
    pcrender(pc, pc.img);
    const Mouse& m = pc.mouse;
    // Set after pcrender, which clears the cursor. The pointer needs a driver reset as well as a
    // show counter of 0.
    pc.img.cursor = pc.cfg.mouse && m.resets > 0 && m.show == 0;
    pc.img.cursorx = m.x;
    pc.img.cursory = m.y * imgheight(pc) / m.height;
    pc.win->present(pc.img);
    // Stamped after the presenter returns; pcrefresh and pcwait measure their intervals from here.
    pc.shown = Clock::now();
}

// The value of variable name without the blanks around it; empty when
// the variable is unset.
std::string envval(const char* name) {
    const char* s = std::getenv(name);
    std::string v = s != nullptr ? s : "";
    const size_t first = v.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return v.substr(first, v.find_last_not_of(" \t") - first + 1);
}

std::string badval(const char* name, const char* what) {
    const char* s = std::getenv(name);
    return std::string(name) + ": bad value \"" + s + "\" (" + what + ")";
}

bool envnum(const char* name, long& v, std::string& error) {
    const std::string s = envval(name);
    // An unset or blank variable leaves v alone, so the caller's default stands.
    if (s.empty()) return true;
    errno = 0;
    const long n = std::strtol(s.c_str(), nullptr, 10);
    // The digit test refuses signs and trailing text such as "12x", which strtol alone would let
    // through; errno catches numbers too large for a long.
    if (s.find_first_not_of("0123456789") != std::string::npos || errno != 0) {
        error = badval(name, "a whole number of frames, 0 or more");
        return false;
    }
    v = n;
    return true;
}

bool envflag(const char* name, bool& v, std::string& error) {
    const std::string s = envval(name);
    if (s.empty()) return true;
    if (s != "0" && s != "1") {
        error = badval(name, "0 or 1");
        return false;
    }
    v = s == "1";
    return true;
}

}  // namespace

void mouseint(Pc& pc, Regs& r) {
    // Programs wait for the mouse by repeating these two calls, so each one polls first; without
    // that a waiting loop would get no new input.
    if (r.ax == msstatf || r.ax == mspressf) pcpoll(pc);
    msdriver(pc.mouse, r, vbcurmode(pc) == vmega ? 350 : 200);
}

// The place where waiting code receives input: window events first, then the script. Any input
// clears the idle count; pcframe clears it too.
void pcpoll(Pc& pc) {
    bool got = false;
    if (pc.win) {
        got = drainwin(pc);
        pcrefresh(pc);
    }
    if (scriptstep(pc)) got = true;
    if (got) {
        pc.idle = 0;
        return;
    }
    ++pc.idle;
    if (pc.win) {
        // A loop that polls without frames must not spin a core; the main
        // loop's few polls a frame go on at once.
        if (pc.idle > idlepolls) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    // Headless only. The first limit asks the program to end through pcquit; if it polls on
    // without input or a frame to twice the limit, the process is ended with status 3. Testing for
    // equality prints each message once per idle stretch.
    if (pc.idle == hangpolls) {
        std::fprintf(stderr, "tarvo: waiting for input that the script does not give; ending\n");
        pc.quit = true;
    } else if (pc.idle == 2 * hangpolls) {
        std::fprintf(stderr, "tarvo: the program does not end after the input ran out; stopped\n");
        pcexit(pc, 3);
    }
}

void pcrefresh(Pc& pc) {
    // Polls may come far more often than frames; this limits their redraws to about 60 a second.
    if (pc.win && Clock::now() - pc.shown > refresh) present(pc);
}

// Keeps the window responsive during a wait on a device. It neither advances the script nor counts
// as an idle poll.
void pcwait(Pc& pc) {
    if (!pc.win) return;
    (void)drainwin(pc);
    if (Clock::now() - pc.shown > waitshow) present(pc);
}

void pcrender(Pc& pc, ScreenImage& img) {
    img.cursor = false;
    const uint8_t mode = vbcurmode(pc);
    const uint16_t shape = peekw(pc, bdaseg, bdacurtype);
    // The high byte is the row and the low byte the column: 0A05h is row 10, column 5.
    const uint16_t at = peekw(pc, bdaseg, bdacursor);
    TextCursor cur;
    cur.shown = !(hib(shape) & 0x20);  // bit 5 of the start line hides it
    cur.row = hib(at);
    cur.col = lob(at);
    switch (mode) {
    case vmega: egarender(pc.ega, img); break;
    case vmcga: cgarender(pc.mem + cgabase, img); break;
    case vmmono: txtrender(pc.mem + monobase, true, pc.font14, cur, img); break;
    default: txtrender(pc.mem + cgabase, false, pc.font14, cur, img); break;
    }
}

// Reads the mode byte straight from memory, since peekb needs a Pc that is not const.
int pcvalues(const Pc& pc) { return pc.mem[0x400 + bdamode] == vmcga ? 2 : 16; }

void pcfds() {
    for (int fd = 0; fd <= 2; ++fd) {
        // Only EBADF means closed; any other outcome leaves the descriptor as it is.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor: fd itself, those below it being open.
        const int got = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (got >= 0 && got != fd) {
            ::dup2(got, fd);
            ::close(got);
        }
    }
}

bool pccfg(PcConfig& cfg, std::string& error) {
    const char* v = std::getenv("TARVO_VIDEO");
    // Exactly "none" selects headless; any other value opens a window.
    cfg.headless = v != nullptr && std::string(v) == "none";
    const char* s = std::getenv("TARVO_SCRIPT");
    cfg.script = s != nullptr ? s : "";
    // Defaults are set before each parse, because the env helpers leave the target untouched when
    // the variable is unset.
    cfg.frames = 0;
    if (!envnum("TARVO_FRAMES", cfg.frames, error)) return false;
    cfg.mouse = true;
    if (!envflag("TARVO_MOUSE", cfg.mouse, error)) return false;
    const char* f = std::getenv("TARVO_FONTDIR");
    cfg.fontdir = f != nullptr ? f : "";
    const char* p = std::getenv("TARVO_PRINTER");
    cfg.printer = p != nullptr && *p != '\0' ? p : "tarvo.prn";
    cfg.board = envval("TARVO_BOARD");
    if (cfg.board.empty()) cfg.board = "capture";
    Feed feed;
    std::string why;
    if (!feedcfg(cfg.board, feed, why)) {
        error = badval("TARVO_BOARD", why.c_str());
        return false;
    }
    cfg.realtime = false;
    if (!envflag("TARVO_REALTIME", cfg.realtime, error)) return false;
    if (!drvcfg(cfg, error)) return false;
    return true;
}

// Until release the unique_ptr owns the machine, so each early return frees it. The fonts must
// load before biosinit, which copies them into the video ROM. On success the caller owns the
// result and ends it with pcclose.
Pc* pcopen(const PcConfig& cfg, std::string& error) {
    auto pc = std::make_unique<Pc>();
    pc->cfg = cfg;
    if (!fontsload(cfg.fontdir, pc->font14, pc->font8, error)) return nullptr;
    if (!cfg.script.empty() && !scriptload(cfg.script, pc->script, error)) return nullptr;
    if (!brdinit(pc->brd, cfg, !cfg.headless, error)) return nullptr;
    if (!cfg.headless) {
        pc->win = openwin(error);
        if (!pc->win) return nullptr;
    }
    biosinit(*pc);
    drvload(*pc);
    if (pc->win) present(*pc);
    return pc.release();
}

void pcclose(Pc* pc) {
    if (pc == nullptr) return;
    const size_t left = pc->script.steps.size() - pc->script.next;
    if (left > 0)
        std::fprintf(stderr, "tarvo: %zu line%s of the input script not reached (the run ended at frame %ld)\n",
                     left, left == 1 ? "" : "s", pc->frame);
    // Must come before the delete, as it still works on the machine.
    drvfree(*pc);
    delete pc;
}

void pcframe(Pc& pc) {
    ++pc.frame;
    pc.idle = 0;
    // The count has already advanced, so a limit of 3 sets quit in the fourth call, after three
    // whole frames. A limit of 0 means none.
    if (pc.cfg.frames > 0 && pc.frame - 1 >= pc.cfg.frames) pc.quit = true;
    if (pc.win) {
        present(pc);
        (void)drainwin(pc);
    }
}

bool pcquit(const Pc& pc) { return pc.quit; }

void pcexit(Pc& pc, int status) {
    // The hook sees the status first; if it returns, the process still exits with that status.
    if (pc.cfg.stop != nullptr) pc.cfg.stop(status);
    std::exit(status);
}

bool pcfail(const Pc& pc) { return pc.failed; }

}  // namespace tarvo
