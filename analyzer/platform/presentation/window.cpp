// The window presenter: the emulated screen in an SDL2 window, and the
// window's keyboard and mouse as PC input.
//
// The picture fills the largest 4:3 rectangle of the window (the aspect
// both modes had on a monitor; their pixels are not square), centred,
// with black bars beside or above it. Scaling is sharp (winscale.h):
// every screen pixel becomes a block of identical pixels whose edges blur
// by at most one window pixel, at any size: nearest-neighbour alone
// would make rows of unequal height at the non-integer vertical ratios
// (350 or 200 rows on 480), linear alone would smear the whole picture.
//
// The scaling is done here, on the CPU, into a streaming texture of the
// picture's size in drawable pixels, which the renderer then only copies
// 1:1. A frame redoes only what changed: in each screen row that differs
// from the last frame's, the span of columns that does, the part of the
// picture made from those spans, and the part under the cursor's old and
// new places; the display receives only rectangles around those parts
// (the window's surface, or the texture), and a frame in which nothing
// changed is not presented at all (the frame is still paced to the
// refresh rate). The analyzer's screen changes in small scattered places
// from frame to frame, so that a frame usually touches a few thousand
// of the picture's pixels.
//
// The mouse driver's cursor is drawn into the picture only, never into
// the ScreenImage, so snapshots never show it; the system's own pointer
// is hidden over the window.
#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/presentation/presenter.h"
#include "platform/presentation/window_keys.h"
#include "platform/presentation/window_scale.h"

namespace tarvo {

namespace {

// Columns [x0, x1) of a row; empty when x0 >= x1.
struct Span {
    int x0 = 0, x1 = 0;
};

bool empty(const Span& s) { return s.x0 >= s.x1; }

// The smallest span holding both.
Span join(const Span& a, const Span& b)
{
    if (empty(a))
        return b;
    if (empty(b))
        return a;
    return Span{std::min(a.x0, b.x0), std::max(a.x1, b.x1)};
}

constexpr int scrw = 640;   // screen width in pixels, both modes (a multiple of 8)
constexpr int ega_h = 350;  // rows of mode 10h and the text mode
constexpr int cga_h = 200;  // rows of mode 6
constexpr int winw0 = 640;  // window size at opening, in window coordinates
constexpr int winh0 = 480;
constexpr int maxruns = 64; // rectangles sent to the display in one frame
constexpr int runjoin = 16; // changed spans of adjacent rows this near go in one rectangle
constexpr uint64_t pumpms = 2;  // the display's events are read at most this often, ms

// The mouse cursor, 16 x 16 screen pixels of the 350-row screen, hot
// spot at the tip (top left): '#' black outline, '.' white, ' ' clear.
constexpr const char* arrow[16] = {
    "#               ",
    "##              ",
    "#.#             ",
    "#..#            ",
    "#...#           ",
    "#....#          ",
    "#.....#         ",
    "#......#        ",
    "#.......#       ",
    "#........#      ",
    "#.....#####     ",
    "#..#..#         ",
    "#.# #..#        ",
    "##  #..#        ",
    "#    #..#       ",
    "     ####       ",
};

// The first and the last column in which two screen rows that differ
// differ, found eight columns at a time.
uint64_t word(const uint8_t* p)
{
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

int firstdiff(const uint8_t* a, const uint8_t* b)
{
    int x = 0;
    while (word(a + x) == word(b + x))
        x += 8;
    const uint64_t d = word(a + x) ^ word(b + x);
    if constexpr (std::endian::native == std::endian::little)
        return x + std::countr_zero(d) / 8;
    else
        return x + std::countl_zero(d) / 8;
}

int lastdiff(const uint8_t* a, const uint8_t* b)
{
    int x = scrw - 8;
    while (word(a + x) == word(b + x))
        x -= 8;
    const uint64_t d = word(a + x) ^ word(b + x);
    if constexpr (std::endian::native == std::endian::little)
        return x + 7 - std::countl_zero(d) / 8;
    else
        return x + 7 - std::countr_zero(d) / 8;
}

// The largest rectangle of aspect 4:3 inside w x h, centred.
SDL_Rect fit43(int w, int h)
{
    SDL_Rect r;
    if (w * 3 <= h * 4) {
        r.w = w;
        r.h = w * 3 / 4;
    } else {
        r.h = h;
        r.w = h * 4 / 3;
    }
    r.w = std::max(r.w, 1);
    r.h = std::max(r.h, 1);
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

// True for an OpenGL renderer whose driver rasterises on the CPU (Mesa's
// software drivers, as on a display without a GPU). Its context is the
// current one right after the renderer is made.
bool cpugl(const SDL_RendererInfo& info)
{
    if (std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned glrenderer = 0x1F01;  // GL_RENDERER
    const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(glrenderer) : nullptr;
    if (!name)
        return false;
    const char* s = reinterpret_cast<const char*>(name);
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(s, soft))
            return true;
    return false;
}

// SDL's video drivers that open no display: they draw nowhere, and
// evdev reads the console's keyboard without showing anything.
bool displayless(const char* driver)
{
    for (const char* d : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver, d) == 0)
            return true;
    return false;
}

constexpr const char* nodisplay = "no display could be opened";
constexpr const char* nowindow = "TARVO_VIDEO=none runs without one";

std::string sdlerr(const char* what)
{
    return std::string(what) + " failed: " + SDL_GetError();
}

class Window final : public Presenter {
public:
    ~Window() override;
    bool open(std::string& error);
    void present(const ScreenImage& img) override;
    bool poll(InputEvent& ev) override;

private:
    bool layout(int w, int h, int rows);
    SDL_Rect arrowat(const ScreenImage& img) const;
    SDL_Surface* windowsurface(int ow, int oh);
    void drawarrow(int y, int x0, int x1, uint32_t* row) const;
    void pace();
    void mouse(int wx, int wy, InputEvent& ev) const;
    void fail(const char* what);

    bool video = false;              // the SDL video subsystem is ours to quit
    SDL_Window* win = nullptr;
    SDL_Renderer* ren = nullptr;
    SDL_Texture* pic = nullptr;      // the picture, picw x pich XRGB, copied 1:1 to the drawable
    bool vsync = false;              // presenting waits for the display
    bool direct = false;             // SDL's software renderer: the picture goes straight into
                                     // the window's surface, and only its changed rows are sent
    SDL_Surface* lastsurf = nullptr; // the surface the last frame went to; null: the texture
    int refresh = 60;                // display refresh rate, Hz
    uint64_t next = 0;               // performance-counter time of the next frame when pacing
    uint64_t pumped = 0;             // performance-counter time the display's events were last read
    int winw = winw0, winh = winh0;  // window size in window coordinates (mouse units)
    int imgh = ega_h;                // rows of the image last presented
    bool warned = false;             // a failure in present has been reported
    bool redraw = true;              // the window needs the picture again (exposed, restored)
    KeyState keys;

    // The picture: its place in the drawable, the maps from its rows and
    // columns to the screen's, the picture columns made from each screen
    // column, each screen row scaled to the picture's width, and the
    // picture itself with the cursor, row after row.
    SDL_Rect dst = {0, 0, 0, 0};
    int pich0 = 0;                   // screen rows the maps are for; 0: no maps yet
    std::vector<Tap> rowtaps, coltaps;
    int colfrom[scrw] = {};          // picture columns [colfrom, colto) use screen column x;
    int colto[scrw] = {};            // empty (colfrom >= colto) when none does
    std::vector<uint32_t> wide;      // 350 rows of dst.w colours
    std::vector<uint32_t> frame;     // dst.h rows of dst.w colours
    std::vector<Span> redo;          // per picture row: the columns to redo this frame

    // What the picture shows now, to find what changed.
    uint8_t shownpx[scrw * ega_h] = {};
    uint64_t showndraw[ega_h] = {};  // per row, the image's draw number when shownpx took it
    uint32_t shownpal[16] = {};      // 0xFFRRGGBB
    bool shownarrow = false;
    SDL_Rect arrowrect = {0, 0, 0, 0};  // in picture pixels
    Span srcdirty[ega_h] = {};       // per screen row: the picture columns it changed
    uint32_t arrowshape[16 * 16] = {};  // 0: clear, else the colour
};

Window::~Window()
{
    if (pic)
        SDL_DestroyTexture(pic);
    if (ren)
        SDL_DestroyRenderer(ren);
    if (win) {
        SDL_StopTextInput();
        SDL_ShowCursor(SDL_ENABLE);
        SDL_DestroyWindow(win);
    }
    if (video) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }
}

bool Window::open(std::string& error)
{
    // An ordinary desktop window: leave the desktop's compositor on.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The software renderer draws into the window's own surface, which SDL
    // would otherwise make an OpenGL texture of: on a display without a
    // GPU that costs more than the whole software renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Asked for by name, any driver is taken, including those that show
    // nothing (offscreen, dummy, ...); SDL's own choice must be a display.
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool named = hint != nullptr && *hint != '\0';
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = sdlerr("SDL_InitSubSystem(SDL_INIT_VIDEO)");
        if (!named)
            error = error + "; " + nodisplay + "; " + nowindow;
        return false;
    }
    video = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!named && driver != nullptr && displayless(driver)) {
        error = std::string(nodisplay) + " (SDL found only its \"" + driver + "\" video driver, which shows nothing); " +
                nowindow;
        return false;
    }

    win = SDL_CreateWindow("tarvo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winw0, winh0,
                           SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) {
        error = sdlerr("SDL_CreateWindow");
        return false;
    }
    SDL_SetWindowMinimumSize(win, 160, 120);
    SDL_GetWindowSize(win, &winw, &winh);

    // Without a renderer that waits for the display, present() paces
    // itself to the refresh rate instead.
    ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!ren)
        ren = SDL_CreateRenderer(win, -1, 0);
    if (!ren) {
        error = sdlerr("SDL_CreateRenderer");
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(ren, &info) != 0) {
        error = sdlerr("SDL_GetRendererInfo");
        return false;
    }
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if ((asked == nullptr || *asked == '\0') && cpugl(info)) {
        // OpenGL drawn by the CPU: SDL's software renderer costs a fraction.
        SDL_DestroyRenderer(ren);
        ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
        if (!ren) {
            error = sdlerr("SDL_CreateRenderer(software)");
            return false;
        }
        if (SDL_GetRendererInfo(ren, &info) != 0) {
            error = sdlerr("SDL_GetRendererInfo");
            return false;
        }
    }
    // The software renderer may claim vsync, but its presents do not wait.
    direct = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && !direct;

    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(win);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        refresh = mode.refresh_rate;

    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char c = arrow[y][x];
            arrowshape[y * 16 + x] = c == '#' ? 0xFF000000u : c == '.' ? 0xFFFFFFFFu : 0u;
        }

    if (SDL_ShowCursor(SDL_DISABLE) < 0) {
        error = sdlerr("SDL_ShowCursor");
        return false;
    }
    SDL_StartTextInput();
    return true;
}

// Reports the first failure of a frame's SDL call on standard error; the
// window goes on with the next frame.
void Window::fail(const char* what)
{
    if (warned)
        return;
    warned = true;
    std::fprintf(stderr, "tarvo: window: %s\n", sdlerr(what).c_str());
}

// Makes the maps, buffers and texture of a picture for a drawable of
// w x h pixels and a screen of the given rows; false when the texture
// cannot be made. Everything is redone when anything differs.
bool Window::layout(int w, int h, int rows)
{
    const SDL_Rect r = fit43(w, h);
    if (pic && rows == pich0 && r.x == dst.x && r.y == dst.y && r.w == dst.w && r.h == dst.h)
        return true;
    if (pic)
        SDL_DestroyTexture(pic);
    pich0 = 0;
    pic = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, r.w, r.h);
    if (!pic) {
        fail("SDL_CreateTexture(picture)");
        return false;
    }
    if (SDL_SetTextureBlendMode(pic, SDL_BLENDMODE_NONE) != 0 ||
        SDL_SetTextureScaleMode(pic, SDL_ScaleModeNearest) != 0) {
        fail("SDL_SetTextureBlendMode(picture)");
        SDL_DestroyTexture(pic);
        pic = nullptr;
        return false;
    }
    dst = r;
    pich0 = rows;
    const size_t pw = static_cast<size_t>(r.w), ph = static_cast<size_t>(r.h);
    rowtaps.assign(ph, Tap{});
    coltaps.assign(pw, Tap{});
    sharpmap(rows, r.h, rowtaps.data());
    sharpmap(scrw, r.w, coltaps.data());
    std::fill(std::begin(colfrom), std::end(colfrom), r.w);
    std::fill(std::begin(colto), std::end(colto), 0);
    for (int i = 0; i < r.w; ++i)
        for (const int x : {coltaps[static_cast<size_t>(i)].a, coltaps[static_cast<size_t>(i)].b}) {
            colfrom[x] = std::min(colfrom[x], i);
            colto[x] = std::max(colto[x], i + 1);
        }
    wide.assign(pw * ega_h, 0);
    frame.assign(pw * ph, 0);
    redo.assign(ph, Span{0, r.w});
    return true;
}

// Where the cursor goes in the picture: tip at the cursor's pixel,
// 16 x 16 pixels of the 350-row screen, so that it looks the same in
// both modes. Empty when it is hidden.
SDL_Rect Window::arrowat(const ScreenImage& img) const
{
    if (!img.cursor)
        return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{img.cursorx * dst.w / scrw, img.cursory * dst.h / imgh, std::max(16 * dst.w / scrw, 1),
                    std::max(16 * dst.h / ega_h, 1)};
}

// The cursor's part of columns [x0, x1) of picture row y, over that
// row's colours.
void Window::drawarrow(int y, int x0, int x1, uint32_t* row) const
{
    const SDL_Rect& r = arrowrect;
    if (!shownarrow || y < r.y || y >= r.y + r.h)
        return;
    const uint32_t* shape = arrowshape + (y - r.y) * 16 / r.h * 16;
    x1 = std::min({r.x + r.w, dst.w, x1});
    for (int x = std::max(r.x, x0); x < x1; ++x) {
        const uint32_t c = shape[(x - r.x) * 16 / r.w];
        if (c != 0)
            row[x] = c;
    }
}

// Waits for the next frame time at the display's refresh rate: for a
// renderer without vsync, a frame with nothing new to show, and while
// the window is minimised. Sleeps; never spins.
void Window::pace()
{
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t period = freq / static_cast<uint64_t>(refresh);
    const uint64_t now = SDL_GetPerformanceCounter();
    if (next == 0 || now > next + period)
        next = now;  // first frame, or far behind: start again from now
    next += period;
    if (next > now)
        SDL_Delay(static_cast<uint32_t>((next - now) * 1000 / freq));
}

void Window::present(const ScreenImage& img)
{
    if (img.width != scrw || (img.height != ega_h && img.height != cga_h)) {
        if (!warned)
            std::fprintf(stderr, "tarvo: window: cannot show a screen of %d x %d pixels\n", img.width, img.height);
        warned = true;
        return;
    }
    imgh = img.height;
    if (SDL_GetWindowFlags(win) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
        redraw = true;
        pace();
        return;
    }

    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(ren, &ow, &oh) != 0) {
        fail("SDL_GetRendererOutputSize");
        pace();
        return;
    }
    const bool fresh = pich0 != imgh || !pic;
    const SDL_Rect before = dst;
    if (!layout(ow, oh, imgh)) {
        pace();
        return;
    }
    bool all = fresh || before.x != dst.x || before.y != dst.y || before.w != dst.w || before.h != dst.h;

    // The screen rows that changed since the picture was made.
    uint32_t pal[16];
    for (int v = 0; v < 16; ++v)
        pal[v] = 0xFF000000u | (img.rgb[v] & 0xFFFFFFu);
    if (std::memcmp(pal, shownpal, sizeof pal) != 0) {
        std::memcpy(shownpal, pal, sizeof pal);
        all = true;
    }
    // In each, the columns that did, and the picture columns made from
    // them.
    bool any = all;
    for (int y = 0; y < imgh; ++y) {
        const uint8_t* row = img.pixels + y * scrw;
        uint8_t* had = shownpx + y * scrw;
        Span& d = srcdirty[y];
        const bool same = img.drawn[y] != 0 && img.drawn[y] == showndraw[y];
        showndraw[y] = img.drawn[y];
        if (all) {
            d = Span{0, dst.w};
            std::memcpy(had, row, scrw);
        } else if (same || std::memcmp(row, had, scrw) == 0) {
            d = Span{};
            continue;
        } else {
            const int x0 = firstdiff(row, had), x1 = lastdiff(row, had) + 1;
            std::memcpy(had + x0, row + x0, static_cast<size_t>(x1 - x0));
            d = Span{dst.w, 0};
            for (int x = x0; x < x1; ++x)
                d = Span{std::min(d.x0, colfrom[x]), std::max(d.x1, colto[x])};
        }
        any = true;
        if (!empty(d))
            hscale(row, pal, coltaps.data() + d.x0, d.x1 - d.x0,
                   wide.data() + static_cast<size_t>(y) * static_cast<size_t>(dst.w) + d.x0);
    }

    // The cursor: the rows of its old place and of its new one.
    const SDL_Rect arrownow = arrowat(img);
    const bool arrowmoved = img.cursor != shownarrow ||
                            (img.cursor && (arrownow.x != arrowrect.x || arrownow.y != arrowrect.y ||
                                            arrownow.w != arrowrect.w || arrownow.h != arrowrect.h));
    auto under = [this](const SDL_Rect& r, bool on) {
        if (!on)
            return;
        const Span s{std::max(r.x, 0), std::min(r.x + r.w, dst.w)};
        const int y1 = std::min(r.y + r.h, dst.h);
        for (int y = std::max(r.y, 0); y < y1; ++y)
            redo[static_cast<size_t>(y)] = join(redo[static_cast<size_t>(y)], s);
    };
    if (arrowmoved) {
        under(arrowrect, shownarrow);
        under(arrownow, img.cursor);
        shownarrow = img.cursor;
        arrowrect = arrownow;
        any = true;
    }
    if (!any && !redraw) {
        pace();
        return;
    }

    // The target of the frame, and whether it lost what it held.
    SDL_Surface* surf = direct ? windowsurface(ow, oh) : nullptr;
    const bool whole = all || surf != lastsurf;
    lastsurf = surf;

    // The parts of the picture rows to redo, gathered into rectangles:
    // a row's part joins the last rectangle when it lies just below it
    // and near it sideways (and, when there are too many, whatever its
    // place). A new target receives the whole picture.
    const size_t pw = static_cast<size_t>(dst.w);
    SDL_Rect runs[maxruns];
    int nruns = 0;
    if (whole)
        runs[nruns++] = SDL_Rect{0, 0, dst.w, dst.h};
    for (int y = 0; y < dst.h; ++y) {
        const Tap& t = rowtaps[static_cast<size_t>(y)];
        Span& s = redo[static_cast<size_t>(y)];
        if (all)
            s = Span{0, dst.w};
        else
            s = join(s, join(srcdirty[t.a], srcdirty[t.b]));
        if (empty(s))
            continue;
        uint32_t* row = frame.data() + y * pw;
        vblend(wide.data() + t.a * pw + s.x0, wide.data() + t.b * pw + s.x0, t.w, s.x1 - s.x0, row + s.x0);
        drawarrow(y, s.x0, s.x1, row);
        const Span done = s;
        s = Span{};
        if (whole)
            continue;
        SDL_Rect* last = nruns > 0 ? &runs[nruns - 1] : nullptr;
        const bool near = last && last->y + last->h == y && done.x0 <= last->x + last->w + runjoin &&
                          done.x1 + runjoin >= last->x;
        if (last && (near || nruns == maxruns)) {
            const int x0 = std::min(last->x, done.x0), x1 = std::max(last->x + last->w, done.x1);
            *last = SDL_Rect{x0, last->y, x1 - x0, y + 1 - last->y};
        } else {
            runs[nruns++] = SDL_Rect{done.x0, y, done.x1 - done.x0, 1};
        }
    }

    // Every drawable pixel is drawn when the target is new: the bars
    // black, the picture over the rest (cheaper than clearing it all).
    SDL_Rect bars[2];
    int nbars = 0;
    if (dst.x > 0) {
        bars[nbars++] = {0, 0, dst.x, oh};
        bars[nbars++] = {dst.x + dst.w, 0, ow - dst.x - dst.w, oh};
    } else if (dst.y > 0) {
        bars[nbars++] = {0, 0, ow, dst.y};
        bars[nbars++] = {0, dst.y + dst.h, ow, oh - dst.y - dst.h};
    }

    if (surf) {
        if (SDL_MUSTLOCK(surf) && SDL_LockSurface(surf) != 0) {
            fail("SDL_LockSurface(window)");
            lastsurf = nullptr;
            pace();
            return;
        }
        for (int i = 0; i < nruns; ++i) {
            SDL_Rect& r = runs[i];
            for (int y = r.y; y < r.y + r.h; ++y)
                std::memcpy(static_cast<uint8_t*>(surf->pixels) + (dst.y + y) * surf->pitch + (dst.x + r.x) * 4,
                            frame.data() + y * pw + r.x, static_cast<size_t>(r.w) * 4);
            r.x += dst.x;
            r.y += dst.y;
        }
        if (SDL_MUSTLOCK(surf))
            SDL_UnlockSurface(surf);
        if (whole && nbars > 0 && SDL_FillRects(surf, bars, nbars, 0) != 0)
            fail("SDL_FillRects(bars)");
        const int err = whole || redraw ? SDL_UpdateWindowSurface(win) : SDL_UpdateWindowSurfaceRects(win, runs, nruns);
        if (err != 0)
            fail("SDL_UpdateWindowSurface");
    } else {
        for (int i = 0; i < nruns; ++i)
            if (SDL_UpdateTexture(pic, &runs[i], frame.data() + runs[i].y * pw + runs[i].x, static_cast<int>(pw * 4)) != 0)
                fail("SDL_UpdateTexture(picture)");
        if (nbars > 0 && (SDL_SetRenderDrawColor(ren, 0, 0, 0, 255) != 0 || SDL_RenderFillRects(ren, bars, nbars) != 0))
            fail("SDL_RenderFillRects(bars)");
        if (SDL_RenderCopy(ren, pic, nullptr, &dst) != 0)
            fail("SDL_RenderCopy(picture)");
        SDL_RenderPresent(ren);
    }
    redraw = false;
    if (!vsync)
        pace();
}

// The window's surface when the picture can be written straight into it:
// 32-bit 0xXXRRGGBB pixels, the size of the renderer's output.
SDL_Surface* Window::windowsurface(int ow, int oh)
{
    SDL_Surface* surf = SDL_GetWindowSurface(win);
    if (!surf) {
        fail("SDL_GetWindowSurface");
        return nullptr;
    }
    const uint32_t f = surf->format->format;
    if ((f != SDL_PIXELFORMAT_RGB888 && f != SDL_PIXELFORMAT_ARGB8888) || surf->w != ow || surf->h != oh)
        return nullptr;
    return surf;
}

// Window coordinates to a screen pixel of the current mode. Positions in
// the bars beside or above the picture, or outside the window while a
// button is held, go to the nearest edge of the screen.
void Window::mouse(int wx, int wy, InputEvent& ev) const
{
    const SDL_Rect v = fit43(winw, winh);
    const int px = std::clamp(wx - v.x, 0, v.w - 1);
    const int py = std::clamp(wy - v.y, 0, v.h - 1);
    ev.x = px * scrw / v.w;
    ev.y = py * imgh / v.h;
}

bool Window::poll(InputEvent& ev)
{
    // The program polls many times a frame (its mouse calls poll too);
    // the display's connection is read at most every pumpms milliseconds,
    // and the events already read are handed out at every call.
    const uint64_t now = SDL_GetPerformanceCounter();
    if (pumped == 0 || now - pumped >= SDL_GetPerformanceFrequency() * pumpms / 1000) {
        SDL_PumpEvents();
        pumped = now;
    }
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (e.type) {
        case SDL_QUIT:
            ev = InputEvent{};
            ev.kind = InputEvent::quit;
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                ev = InputEvent{};
                ev.kind = InputEvent::quit;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 && e.window.data2 > 0) {
                winw = e.window.data1;
                winh = e.window.data2;
            }
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                redraw = true;
            break;
        case SDL_KEYDOWN:
            if (keydown(keys, e.key.keysym, ev))
                return true;
            break;
        case SDL_TEXTINPUT:
            if (keytext(keys, e.text.text, ev))
                return true;
            break;
        case SDL_MOUSEMOTION:
            ev = InputEvent{};
            ev.kind = InputEvent::motion;
            mouse(e.motion.x, e.motion.y, ev);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT)
                break;
            ev = InputEvent{};
            ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::down : InputEvent::up;
            ev.button = e.button.button == SDL_BUTTON_LEFT ? 0 : 1;
            mouse(e.button.x, e.button.y, ev);
            return true;
        default:
            break;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<Presenter> openwin(std::string& error)
{
    auto w = std::make_unique<Window>();
    if (!w->open(error))
        return nullptr;
    return w;
}

}  // namespace tarvo
