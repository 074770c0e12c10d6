// The window presenter: the emulated screen in an SDL2 window, and the
// window's keyboard and mouse as PC input.
//
// The picture fills the largest 4:3 rectangle of the window (the aspect
// both modes had on a monitor; their pixels are not square), centred,
// with black bars beside or above it. Scaling: the image is first
// enlarged by whole factors with nearest-neighbour sampling into a
// target texture at least as large as that rectangle, then reduced to
// it with linear filtering. Every screen pixel thus becomes a block of
// identical pixels whose edges blur by at most one window pixel, at any
// size: nearest-neighbour alone would make rows of unequal height at the
// non-integer vertical ratios (350 or 200 rows on 480), linear alone
// would smear the whole picture.
//
// The mouse driver's cursor is drawn into that enlarged copy only, never
// into the ScreenImage, so snapshots never show it; the system's own
// pointer is hidden over the window.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/presenter.h"
#include "platform/winkeys.h"

namespace tarvo {

namespace {

constexpr int scrw = 640;   // screen width in pixels, both modes
constexpr int ega_h = 350;  // rows of mode 10h and the text mode
constexpr int cga_h = 200;  // rows of mode 6
constexpr int winw0 = 640;  // window size at opening, in window coordinates
constexpr int winh0 = 480;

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
    bool enlarge(int w, int h, int imgh);
    void pace();
    void mouse(int wx, int wy, InputEvent& ev) const;
    void fail(const char* what);

    bool video = false;              // the SDL video subsystem is ours to quit
    SDL_Window* win = nullptr;
    SDL_Renderer* ren = nullptr;
    SDL_Texture* screen350 = nullptr;  // the image as uploaded, 640 x 350 ARGB
    SDL_Texture* screen200 = nullptr;  // 640 x 200 ARGB
    SDL_Texture* pointer = nullptr;    // the arrow, 16 x 16 ARGB with alpha
    SDL_Texture* big = nullptr;        // the image enlarged kx times by ky times
    int kx = 0, ky = 0, bigh = 0;      // its factors and the image height it is for
    bool targets = false;              // the renderer draws into textures
    bool vsync = false;                // presenting waits for the display
    int maxtw = 0, maxth = 0;          // the renderer's largest texture, 0: no limit
    int refresh = 60;                  // display refresh rate, Hz
    uint64_t next = 0;                 // performance-counter time of the next frame when pacing
    int winw = winw0, winh = winh0;    // window size in window coordinates (mouse units)
    int imgh = ega_h;                  // rows of the image last presented
    bool warned = false;               // a failure in present has been reported
    KeyState keys;
    uint32_t argb[scrw * ega_h] = {};  // the image's colours, 0xAARRGGBB, row after row
};

Window::~Window()
{
    if (big)
        SDL_DestroyTexture(big);
    if (pointer)
        SDL_DestroyTexture(pointer);
    if (screen200)
        SDL_DestroyTexture(screen200);
    if (screen350)
        SDL_DestroyTexture(screen350);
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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = sdlerr("SDL_InitSubSystem(SDL_INIT_VIDEO)");
        return false;
    }
    video = true;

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
    vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    targets = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    maxtw = info.max_texture_width;
    maxth = info.max_texture_height;

    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(win);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        refresh = mode.refresh_rate;

    struct Tex {
        SDL_Texture*& tex;
        int w, h;
        int access;
        const char* what;
    };
    const Tex texs[] = {
        {screen350, scrw, ega_h, SDL_TEXTUREACCESS_STREAMING, "SDL_CreateTexture(640 x 350)"},
        {screen200, scrw, cga_h, SDL_TEXTUREACCESS_STREAMING, "SDL_CreateTexture(640 x 200)"},
        {pointer, 16, 16, SDL_TEXTUREACCESS_STATIC, "SDL_CreateTexture(cursor)"},
    };
    for (const Tex& t : texs) {
        t.tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, t.access, t.w, t.h);
        if (!t.tex) {
            error = sdlerr(t.what);
            return false;
        }
        if (SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeNearest) != 0) {
            error = sdlerr("SDL_SetTextureScaleMode");
            return false;
        }
    }

    uint32_t shape[16 * 16];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char c = arrow[y][x];
            shape[y * 16 + x] = c == '#' ? 0xFF000000u : c == '.' ? 0xFFFFFFFFu : 0u;
        }
    if (SDL_UpdateTexture(pointer, nullptr, shape, 16 * 4) != 0) {
        error = sdlerr("SDL_UpdateTexture(cursor)");
        return false;
    }
    if (SDL_SetTextureBlendMode(pointer, SDL_BLENDMODE_BLEND) != 0) {
        error = sdlerr("SDL_SetTextureBlendMode(cursor)");
        return false;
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

// Makes sure the enlarged copy covers a w x h rectangle of the drawable
// for an image of the given rows; false when it cannot be made.
bool Window::enlarge(int w, int h, int rows)
{
    int fx = (w + scrw - 1) / scrw;
    int fy = (h + rows - 1) / rows;
    if (maxtw > 0)
        fx = std::min(fx, maxtw / scrw);
    if (maxth > 0)
        fy = std::min(fy, maxth / rows);
    fx = std::max(fx, 1);
    fy = std::max(fy, 1);
    if (big && fx == kx && fy == ky && rows == bigh)
        return true;
    if (big)
        SDL_DestroyTexture(big);
    kx = fx;
    ky = fy;
    bigh = rows;
    big = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, scrw * kx, rows * ky);
    if (!big) {
        fail("SDL_CreateTexture(enlarged screen)");
        return false;
    }
    if (SDL_SetTextureScaleMode(big, SDL_ScaleModeLinear) != 0) {
        fail("SDL_SetTextureScaleMode(enlarged screen)");
        SDL_DestroyTexture(big);
        big = nullptr;
        return false;
    }
    return true;
}

// Waits for the next frame time at the display's refresh rate, for a
// renderer without vsync and while the window is minimised.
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
        pace();
        return;
    }

    const int n = scrw * imgh;
    for (int i = 0; i < n; ++i)
        argb[i] = 0xFF000000u | (img.rgb[img.pixels[i] & 15] & 0xFFFFFFu);
    SDL_Texture* src = imgh == ega_h ? screen350 : screen200;
    if (SDL_UpdateTexture(src, nullptr, argb, scrw * 4) != 0)
        fail("SDL_UpdateTexture(screen)");

    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(ren, &ow, &oh) != 0) {
        fail("SDL_GetRendererOutputSize");
        return;
    }
    const SDL_Rect dst = fit43(ow, oh);

    // The cursor over a picture of pw x ph at (ox, oy) of the current
    // target, tip at the cursor's pixel; 16 x 16 pixels of the 350-row
    // screen, so that it looks the same in both modes.
    auto cursor = [&](int ox, int oy, int pw, int ph) {
        if (!img.cursor)
            return;
        const SDL_Rect r = {ox + img.cursorx * pw / scrw, oy + img.cursory * ph / imgh, 16 * pw / scrw,
                            16 * ph / ega_h};
        if (SDL_RenderCopy(ren, pointer, nullptr, &r) != 0)
            fail("SDL_RenderCopy(cursor)");
    };

    SDL_Texture* shown = src;
    if (targets && enlarge(dst.w, dst.h, imgh)) {
        if (SDL_SetRenderTarget(ren, big) != 0) {
            fail("SDL_SetRenderTarget(enlarged screen)");
        } else {
            if (SDL_RenderCopy(ren, src, nullptr, nullptr) != 0)
                fail("SDL_RenderCopy(screen)");
            cursor(0, 0, scrw * kx, imgh * ky);
            if (SDL_SetRenderTarget(ren, nullptr) != 0)
                fail("SDL_SetRenderTarget(window)");
            shown = big;
        }
    }
    if (SDL_SetRenderDrawColor(ren, 0, 0, 0, 255) != 0 || SDL_RenderClear(ren) != 0)
        fail("SDL_RenderClear");
    if (SDL_RenderCopy(ren, shown, nullptr, &dst) != 0)
        fail("SDL_RenderCopy(window)");
    if (shown == src)
        cursor(dst.x, dst.y, dst.w, dst.h);  // no enlarged copy: over the window itself
    SDL_RenderPresent(ren);
    if (!vsync)
        pace();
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
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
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
