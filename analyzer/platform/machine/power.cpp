// Power on and off, the frame hooks and the machine's configuration from
// the environment.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "platform/devices/capture.h"
#include "platform/input/bios/poll.h"
#include "platform/machine/bus/machine.h"
#include "platform/machine/power_on.h"
#include "platform/machine/start.h"
#include "platform/presentation/console/console.h"
#include "platform/presentation/presenter.h"
#include "platform/text/shown.h"

namespace tarvo {

namespace {

// The variable's value without the blanks around it; empty when it is
// blank or the variable is unset.
std::string envval(const char* name) {
    const char* s = std::getenv(name);
    std::string v = s != nullptr ? s : "";
    const size_t first = v.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return v.substr(first, v.find_last_not_of(" \t") - first + 1);
}

std::string badval(const char* name, const char* what) {
    const char* s = std::getenv(name);
    return std::string(name) + ": bad value \"" + shown(s != nullptr ? s : "") + "\" (" + what + ")";
}

bool envnum(const char* name, long& v, std::string& error) {
    const std::string s = envval(name);
    if (s.empty()) return true;
    errno = 0;
    const long n = std::strtol(s.c_str(), nullptr, 10);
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

// TARVO_BOARD=capture:NAME names the device by its name in SDL's list or
// by its number there, which becomes its name. Where SDL's audio cannot
// start, the value stays, and the board's open says what failed.
bool capcfg(std::string& board, const Feed& feed, std::string& error) {
    if (feed.kind != Feed::capture || feed.name.empty()) return true;
    Caplist list;
    std::string why;
    if (!capls(list, why)) return true;
    const int k = capwho(list, feed.name);
    if (k < 0) {
        std::string devs = captxt(list);
        devs.pop_back();
        error = "TARVO_BOARD '" + board + "': no capture device of that name or number; SDL audio driver " +
                list.driver + (list.names.empty() ? " has none" : " has:\n" + devs);
        return false;
    }
    board = "capture:" + list.names[static_cast<size_t>(k)];
    return true;
}

}  // namespace


void pcfds() {
    for (int fd = 0; fd <= 2; ++fd) {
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
    const std::string video = envval("TARVO_VIDEO");
    if (!video.empty() && video != "none") {
        error = badval("TARVO_VIDEO", "none, or empty for a window");
        return false;
    }
    cfg.headless = video == "none";
    cfg.script = envval("TARVO_SCRIPT");
    cfg.frames = 0;
    if (!envnum("TARVO_FRAMES", cfg.frames, error)) return false;
    cfg.mouse = true;
    if (!envflag("TARVO_MOUSE", cfg.mouse, error)) return false;
    cfg.fontdir = envval("TARVO_FONTDIR");
    cfg.printer = envval("TARVO_PRINTER");
    if (cfg.printer.empty()) cfg.printer = "tarvo.prn";
    cfg.board = envval("TARVO_BOARD");
    if (cfg.board.empty()) cfg.board = "capture";
    Feed feed;
    std::string why;
    if (!feedcfg(cfg.board, feed, why)) {
        error = badval("TARVO_BOARD", why.c_str());
        return false;
    }
    if (!capcfg(cfg.board, feed, error)) return false;
    cfg.realtime = false;
    if (!envflag("TARVO_REALTIME", cfg.realtime, error)) return false;
    if (!drvcfg(cfg, error)) return false;
    return true;
}

namespace {

constexpr size_t errmax = 512;  // characters of a power-on failure that its message shows

Pc* pcmake(const PcConfig& cfg, std::string& error) {
    auto pc = std::make_unique<Pc>();
    pc->cfg = cfg;
    if (!fontsload(cfg.fontdir, pc->font14, pc->font8, error)) return nullptr;
    if (!cfg.script.empty() && !scriptload(cfg.script, pc->script, error)) return nullptr;
    if (!brdinit(pc->brd, cfg.board, cfg.realtime, !cfg.headless, error)) return nullptr;
    pc->brd.host.wait = [](void* ctx) {
        Pc& m = *static_cast<Pc*>(ctx);
        pcwait(m);
        return m.quit;
    };
    pc->brd.host.ctx = pc.get();
    if (!cfg.printer.empty()) pc->prn.path = cfg.printer;
    if (!cfg.headless) {
        pc->win = openwin(error);
        if (!pc->win) return nullptr;
    }
    biosinit(*pc);
    drvload(*pc);
    if (pc->win) pcshow(*pc);
    return pc.release();
}

}  // namespace

Pc* pcopen(const PcConfig& cfg, std::string& error) {
    Pc* pc = pcmake(cfg, error);
    // A failure names a file of the environment's (a font folder, the
    // script, the board's file): its control bytes shown, the line cut.
    if (pc == nullptr) error = shown(error, errmax);
    return pc;
}

void pcclose(Pc* pc) {
    if (pc == nullptr) return;
    const size_t left = pc->script.steps.size() - pc->script.next;
    if (left > 0)
        std::fprintf(stderr, "tarvo: %zu line%s of the input script not reached (the run ended at frame %ld)\n",
                     left, left == 1 ? "" : "s", pc->past ? pc->frame - 1 : pc->frame);
    drvfree(*pc);
    delete pc;
}

void pcrefu(Pc& pc, std::string_view message) {
    const std::string line = "tarvo: " + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    if (pc.win) {
        // The window keeps the line until a key or its closing.
        conout(pc, line);
        Regs r;
        r.ax = 0x0000;
        int86(pc, 0x16, r);
    }
    pcexit(pc, 2);
}

void pcframe(Pc& pc) {
    ++pc.frame;
    pc.idle = 0;
    if (pc.cfg.frames > 0 && pc.frame - 1 >= pc.cfg.frames) pc.quit = true;
    if (pc.win) {
        pcshow(pc);
        (void)pcdrain(pc);
    }
    // Ended here, the run never reaches the frame just counted.
    pc.past = pc.quit;
}

bool pclist(std::string& text, std::string& error) {
    Caplist list;
    if (!capls(list, error)) return false;
    text = captxt(list);
    return true;
}

bool pcquit(const Pc& pc) { return pc.quit; }

bool pcwin(const Pc& pc) { return pc.win != nullptr; }

bool pcfail(const Pc& pc) { return pc.failed; }

int pcstat(const Pc& pc) {
    if (pc.hung) return 3;
    return pc.failed ? 1 : 0;
}

void pcerr(Pc& pc, const std::string& what) {
    std::fprintf(stderr, "tarvo: %s\n", what.c_str());
    pc.failed = true;
}

}  // namespace tarvo
