// The input polls of the program (int 16h, int 33h, a board's wait) and
// its rest points: the script's events at the polls and its snaps at the
// rest points, the window's events, the hang guard, and the screen shown
// in the window.
#include "platform/input/bios/poll.h"

#include <cstdio>
#include <thread>

#include "platform/input/bios/keyboard_bios.h"
#include "platform/machine/bus/machine.h"
#include "platform/presentation/snapshot.h"
#include "platform/video/bios/video_bios.h"

namespace tarvo {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto refresh = std::chrono::milliseconds(16);
constexpr auto waitshow = std::chrono::milliseconds(250);  // screen shown again while waiting on a device
constexpr long idlepolls = 8;  // polls without a frame before a window poll sleeps

// Height of the rendered screen: 200 in mode 6, else 350.
int imgheight(Pc& pc) { return vbcurmode(pc) == vmcga ? 200 : 350; }

// A position in screen pixels to the driver's coordinates (they differ
// only in text mode, where the driver counts 200 lines).
void mousepos(Pc& pc, int x, int y) {
    msmove(pc.mouse, x, y * pc.mouse.height / imgheight(pc));
}

// A snapshot that fails is reported at once; the run goes on, and ends
// with status 1.
void snapshot(Pc& pc, const std::string& file) {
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

// The next line of the script, when it is an input event that is due:
// delivered, one a poll. A snap stops the lines behind it until a rest
// point takes it.
bool scriptstep(Pc& pc) {
    Script& s = pc.script;
    if (s.next >= s.steps.size()) return false;
    const Step& st = s.steps[s.next];
    if (st.frame > pc.frame || st.action == Step::snap) return false;
    ++s.next;
    deliver(pc, st);
    return true;
}

// The input taken from the script has been read by the program: no key
// waits in the keyboard buffer, and no press waits in the driver of a
// button whose presses the program reads.
bool settled(Pc& pc) {
    uint16_t key = 0;
    if (kbdpeek(pc, key)) return false;
    const Mouse& m = pc.mouse;
    for (int b = 0; b < 2; ++b)
        if ((m.asked & (1u << b)) != 0 && m.presses[b] > 0) return false;
    return true;
}

// The hang guard's message: where the program waits, and what the
// script would give next.
void hang(Pc& pc) {
    const Script& s = pc.script;
    if (s.next < s.steps.size())
        std::fprintf(stderr, "tarvo: %s in frame %ld; the script's next line is for frame %ld\n", pc.rest, pc.frame,
                     s.steps[s.next].frame);
    else if (s.steps.empty())
        std::fprintf(stderr, "tarvo: %s in frame %ld; there is no input script\n", pc.rest, pc.frame);
    else
        std::fprintf(stderr, "tarvo: %s in frame %ld; the script has no more lines\n", pc.rest, pc.frame);
}

}  // namespace

bool pcdrain(Pc& pc) {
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


void pcshow(Pc& pc) {
    if (pc.brd.filled > pc.seen) {
        pc.seen = pc.brd.filled;
        pc.lag = Clock::now() - pc.brd.filled;
    }
    pcrender(pc, pc.img);
    const Mouse& m = pc.mouse;
    pc.img.cursor = pc.cfg.mouse && m.resets > 0 && m.show == 0;
    pc.img.cursorx = m.x;
    pc.img.cursory = m.y * imgheight(pc) / m.height;
    pc.win->present(pc.img);
    pc.shown = Clock::now();
}


void pcpoll(Pc& pc) {
    bool got = false;
    if (pc.win) {
        got = pcdrain(pc);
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
    if (pc.idle == hangpolls) {
        // Ended as the exit command ends it, with status 3 (pcstat).
        hang(pc);
        pc.hung = true;
        pc.quit = true;
    } else if (pc.idle == 2 * hangpolls) {
        std::fprintf(stderr, "tarvo: the program does not end after the input ran out; stopped\n");
        pcexit(pc, 3);
    }
}

void pcrest(Pc& pc, const char* where) {
    pc.begun = true;
    pc.rest = where;
    Script& s = pc.script;
    while (s.next < s.steps.size() && s.steps[s.next].action == Step::snap && s.steps[s.next].frame <= pc.frame &&
           (settled(pc) || pc.idle >= stuckpolls)) {
        snapshot(pc, s.steps[s.next++].file);
        pc.idle = 0;
    }
}

void pcprompt(Pc& pc, const char* where) {
    if (pc.begun)
        pcrest(pc, where);
    else
        pc.rest = where;
}

void pcrefresh(Pc& pc) {
    if (pc.win && Clock::now() - pc.shown > refresh) pcshow(pc);
}

// The board's wait is no rest point: it comes in the function stage,
// before the frame's new trace is drawn, so a snap there would show half
// a frame; the command stage's rest point follows it at once.
void pcwait(Pc& pc) {
    if (!pc.win) return;
    (void)pcdrain(pc);
    if (Clock::now() - pc.shown > waitshow) pcshow(pc);
}

}  // namespace tarvo
