// How the emulated screen reaches the user, and the user's input reaches
// the emulated keyboard and mouse: a window, or nothing at all (headless).
//
// The machine renders its screen into a ScreenImage (pixel values plus the
// colours they show) and hands it over; the presenter hands back input
// already in PC terms. Only the window presenter knows about SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tarvo {

// The emulated screen as the monitor would show it: 640 x 350 (mode 10h,
// and the text mode as rendered) or 640 x 200 (mode 6), one pixel value
// per byte, row after row. Always shown at a 4:3 aspect.
struct ScreenImage {
    int width = 640;
    int height = 350;
    uint8_t pixels[640 * 350] = {};  // pixel values 0..15 (0..1 in mode 6)
    uint32_t rgb[16] = {};           // colour of each pixel value, 0xRRGGBB
    // The mouse driver's cursor: an overlay of the presentation only,
    // never part of pixels.
    bool cursor = false;
    int cursorx = 0, cursory = 0;    // in screen pixels
    // Per row, the draw number (nextdraw) of the render that last drew
    // it, 0 for a row no renderer drew (an image made by hand): two images
    // whose row has the same nonzero number have the same pixels in it.
    uint64_t drawn[350] = {};
    // The EGA that pixels were last rendered from, and its write count
    // then (see Ega::writes); nullptr when another renderer drew them last.
    const void* from = nullptr;
    uint64_t writes = 0;
};

// A draw number not handed out before: each render takes one for the rows
// it draws. Renders happen on the machine's one thread.
uint64_t nextdraw();

struct InputEvent {
    enum Kind : uint8_t { key, motion, down, up, quit };
    Kind kind = key;
    uint8_t scan = 0;   // key: PC scan code
    uint8_t chr = 0;    // key: character code, 0 for function and cursor keys
    int button = 0;     // down/up: 0 left, 1 right
    int x = 0, y = 0;   // motion/down/up: screen pixels of the current mode
};

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows the image; a window waits for the display's refresh (vsync).
    virtual void present(const ScreenImage& img) = 0;
    // The next pending input event; false when there is none.
    virtual bool poll(InputEvent& ev) = 0;
};

// An SDL2 window; nullptr with a message when it cannot be opened.
std::unique_ptr<Presenter> openwin(std::string& error);

}  // namespace tarvo
