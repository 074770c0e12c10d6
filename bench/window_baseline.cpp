// The least a window of the analyzer's kind can cost: an SDL2 program that
// shows one unchanging 640 x 350 picture (the EGA screen's size, 16
// colours in bands) scaled into a window of the analyzer's opening size,
// presenting it again at every refresh. tarvo_window.sh runs it beside
// the analyzer and compares their CPU time.
//
// It asks for the renderer as the window presenter does (vsync, falling
// back to none; SDL_RENDER_DRIVER picks one by name) and, like it, keeps
// the window's surface out of OpenGL (SDL_HINT_FRAMEBUFFER_ACCELERATION),
// so that with the software renderer both draw the same way. Without a
// renderer that waits for the display it sleeps to the display's refresh
// rate. Each frame reads the pending events, copies the picture to the
// window and presents it.
//   window_baseline [FRAMES] [WIDTH HEIGHT]
// Prints the renderer it got on standard error.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 600;
    const int w = argc > 3 ? std::atoi(argv[2]) : 640, h = argc > 3 ? std::atoi(argv[3]) : 480;
    constexpr int picw = 640, pich = 350;

    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_baseline: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    if (!win) {
        std::fprintf(stderr, "window_baseline: SDL_CreateWindow: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!ren) ren = SDL_CreateRenderer(win, -1, 0);
    if (!ren) {
        std::fprintf(stderr, "window_baseline: SDL_CreateRenderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(ren, &info);
    // The software renderer may claim vsync, but its presents do not wait.
    const bool waits = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    std::fprintf(stderr, "window_baseline: renderer %s%s\n", info.name, waits ? " (vsync)" : "");

    int refresh = 60;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(win), &mode) == 0 && mode.refresh_rate > 0)
        refresh = mode.refresh_rate;

    // 16 colours of the EGA's default palette in bands of 22 rows.
    static const uint32_t pal[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    std::vector<uint32_t> px(static_cast<size_t>(picw) * pich);
    for (int y = 0; y < pich; ++y)
        for (int x = 0; x < picw; ++x) px[static_cast<size_t>(y) * picw + x] = 0xFF000000u | pal[(y / 22 + x / 40) % 16];
    SDL_Texture* pic = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, picw, pich);
    if (!pic || SDL_UpdateTexture(pic, nullptr, px.data(), picw * 4) != 0) {
        std::fprintf(stderr, "window_baseline: texture: %s\n", SDL_GetError());
        return 1;
    }

    const uint64_t freq = SDL_GetPerformanceFrequency(), period = freq / static_cast<uint64_t>(refresh);
    uint64_t next = SDL_GetPerformanceCounter();
    for (long f = 0; f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) f = frames;
        SDL_RenderCopy(ren, pic, nullptr, nullptr);
        SDL_RenderPresent(ren);
        if (!waits) {
            next += period;
            const uint64_t now = SDL_GetPerformanceCounter();
            if (next > now)
                SDL_Delay(static_cast<uint32_t>((next - now) * 1000 / freq));
            else
                next = now;
        }
    }
    SDL_DestroyTexture(pic);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
