#include <chrono>
#include <cstring>

#include "core/panel.h"
#include "display/video.h"

namespace tarvo {

// Each line is 41 characters, so that one covers the other completely.
// The title continues with "[", the version and "]".
const char* const title = "ORBEL's Real-Time Spectrum Analyzer";
const char* const notic1 = "tarvo - real-time audio spectrum analyzer";
const char* const notic2 = "Free software for Linux; e or F10 to exit";

namespace {
constexpr int bancol = 20;
constexpr std::chrono::milliseconds banstp{100};  // the shortest step of the counter in a window
}  // namespace

void bantik(Work& w, bool window, std::chrono::steady_clock::time_point now) {
    if (window) {
        if (now - w.bantim < banstp) return;
        w.bantim = now;
    }
    w.nframe = static_cast<int16_t>(w.nframe + 1);
}

void banner(Video& v, int16_t nframe) {
    switch (nframe) {
    case 1:
    case 45:
        gtext(v, bancol, 0, uicolr[12], title);
        gtext(v, -1, -1, uicolr[4], "[");
        gtext(v, -1, -1, uicolr[12], version);
        gtext(v, -1, -1, uicolr[4], "]");
        return;
    case 35:
        gtext(v, bancol, 0, uicolr[12], notic1);
        return;
    case 40:
        gtext(v, bancol, 0, uicolr[12], notic2);
        return;
    default:
        return;
    }
}

}  // namespace tarvo
