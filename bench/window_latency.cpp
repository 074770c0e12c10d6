// Latency of the window: for each frame, the time from its picture being
// handed to the window presenter to its showing on the X screen, as seen
// by a second X client reading the window's pixels.
//
//   window_latency FRAMES
//
// Runs on an X display (under Xvfb in window_latency.sh's run). Each
// frame changes a block at the middle of the screen to the next of 15
// colours, and a few scattered pixels as the analyzer's spectrum does; a
// thread on its own connection to the display reads the window pixel at
// the block's centre over and over and notes when its colour changes.
// Prints the median, the 95th percentile and the largest latency beside
// the goal, one display refresh, and the frames whose picture was never
// seen.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/presentation/presenter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int bx = 316, by = 171, bsize = 8;  // the block, in screen pixels of the 350-row screen

struct Seen {
    Clock::time_point t;
    uint32_t rgb = 0;
};

// Reads window pixel (x, y) until stop is set; notes every change.
void watch(Window xwin, int x, int y, std::atomic<bool>& stop, std::vector<Seen>& seen)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "window_latency: the watcher cannot open the display\n");
        return;
    }
    uint32_t last = 0xFFFFFFFFu;
    while (!stop.load(std::memory_order_relaxed)) {
        XImage* im = XGetImage(dpy, xwin, x, y, 1, 1, AllPlanes, ZPixmap);
        const Clock::time_point t = Clock::now();
        if (im) {
            const uint32_t rgb = static_cast<uint32_t>(XGetPixel(im, 0, 0)) & 0xFFFFFFu;
            XDestroyImage(im);
            if (rgb != last && seen.size() < seen.capacity())
                seen.push_back(Seen{t, rgb});
            last = rgb;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    XCloseDisplay(dpy);
}

// The presenter's window: the only one titled tarvo.
SDL_Window* sdlwindow()
{
    for (Uint32 id = 1; id < 1000; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (w && std::strcmp(SDL_GetWindowTitle(w), "tarvo") == 0)
            return w;
    }
    return nullptr;
}

// Its X window; 0 when it is none.
Window xwindow(SDL_Window* w)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (w && SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11)
        return info.info.x11.window;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace tarvo;
    if (argc != 2 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: window_latency FRAMES\n");
        return 2;
    }
    const int frames = std::atoi(argv[1]);
    std::string error;
    std::unique_ptr<Presenter> win = openwin(error);
    if (!win) {
        std::fprintf(stderr, "window_latency: %s\n", error.c_str());
        return 1;
    }
    SDL_Window* sdlwin = sdlwindow();
    const Window xwin = xwindow(sdlwin);
    if (xwin == 0) {
        std::fprintf(stderr, "window_latency: the window is not an X window\n");
        return 1;
    }
    SDL_DisplayMode mode;
    int refresh = 60;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        refresh = mode.refresh_rate;

    auto img = std::make_unique<ScreenImage>();
    for (int v = 0; v < 16; ++v)
        img->rgb[v] = (0x0F1F2Fu * static_cast<uint32_t>(v + 1) ^ (v & 1 ? 0x800000u : 0x000080u)) & 0xFFFFFFu;
    std::memset(img->pixels, 0, sizeof img->pixels);
    // Half a second of frames for the window to open and settle.
    InputEvent ev;
    for (int f = 0; f < refresh / 2; ++f) {
        while (win->poll(ev)) {
        }
        win->present(*img);
    }

    // The block's centre in the window (at 4:3, without bars).
    int ww = 0, wh = 0;
    SDL_GetWindowSize(sdlwin, &ww, &wh);
    const int px = (bx + bsize / 2) * ww / 640;
    const int py = (by + bsize / 2) * wh / 350;
    SDL_RendererInfo rinfo;
    const std::string renderer =
        SDL_GetRendererInfo(SDL_GetRenderer(sdlwin), &rinfo) == 0 ? rinfo.name : "unknown";

    std::vector<Seen> seen;
    seen.reserve(static_cast<size_t>(frames) * 4 + 16);
    std::atomic<bool> stop{false};
    std::thread watcher(watch, xwin, px, py, std::ref(stop), std::ref(seen));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    std::vector<Clock::time_point> handed(static_cast<size_t>(frames));
    uint32_t dots = 12345;
    for (int f = 0; f < frames; ++f) {
        const uint8_t v = static_cast<uint8_t>(1 + f % 15);
        for (int y = by; y < by + bsize; ++y)
            std::memset(img->pixels + y * 640 + bx, v, bsize);
        for (int i = 0; i < 20; ++i) {
            dots = dots * 1103515245u + 12345u;
            const int x = static_cast<int>(dots >> 8) % 640, y = 20 + static_cast<int>(dots >> 20) % 120;
            img->pixels[y * 640 + x] = static_cast<uint8_t>(dots >> 4 & 15);
        }
        while (win->poll(ev)) {
        }
        handed[static_cast<size_t>(f)] = Clock::now();
        win->present(*img);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = true;
    watcher.join();

    // Each frame's colour first seen after it was handed over and before
    // the frame 15 later, which shows the same colour, was.
    std::vector<double> ms;
    int missed = 0;
    size_t from = 0;
    for (int f = 0; f < frames; ++f) {
        const uint32_t rgb = img->rgb[1 + f % 15];
        const Clock::time_point t0 = handed[static_cast<size_t>(f)];
        const bool last = f + 15 >= frames;
        const Clock::time_point t1 = last ? Clock::time_point::max() : handed[static_cast<size_t>(f + 15)];
        while (from < seen.size() && seen[from].t < t0)
            ++from;
        size_t i = from;
        while (i < seen.size() && seen[i].t < t1 && seen[i].rgb != rgb)
            ++i;
        if (i < seen.size() && seen[i].t < t1)
            ms.push_back(std::chrono::duration<double, std::milli>(seen[i].t - t0).count());
        else
            ++missed;
    }
    if (ms.empty()) {
        std::fprintf(stderr, "window_latency: no frame was seen on the screen\n");
        return 1;
    }
    win.reset();
    std::sort(ms.begin(), ms.end());
    const double goal = 1000.0 / refresh;
    std::printf("window latency (%d frames, %s renderer): median %.2f ms, 95th percentile %.2f ms, largest %.2f ms, "
                "%d frames not seen; goal at most one refresh (%.1f ms)\n",
                frames, renderer.c_str(), ms[ms.size() / 2],
                ms[ms.size() * 95 / 100], ms.back(), missed, goal);
    return 0;
}
