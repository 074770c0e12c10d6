// How the emulated screen reaches the user, and the user's input reaches
// the emulated keyboard and mouse: a window, or nothing at all (headless).
//
// The machine renders its screen into a ScreenImage (pixel values plus the
// colours they show) and hands it over; the presenter hands back input
// already in PC terms. Only the window presenter knows about SDL.
#pragma once

#include <memory>
#include <string>

#include "platform/input/event.h"
#include "platform/video/screen.h"

namespace tarvo {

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
