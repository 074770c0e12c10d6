// vidpat ega|cga: a known pattern on the emulated screen, for comparing the
// headless snapshot with the window. A filled band in each of the four
// planes, one line of text in each UI colour over them, and a number; then
// frames until the machine quits or Esc is pressed.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/input/input.h"
#include "display/video.h"
#include "platform/pc.h"

using namespace tarvo;

namespace {

// The 17-byte palette from the colour settings: background, waveform A,
// waveform B, graticule, marker.
void mkpat(uint8_t bg, uint8_t wa, uint8_t wb, uint8_t grat, uint8_t mark, uint8_t pal[17]) {
    static const uint8_t power[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    std::memset(pal, 0, 17);
    pal[0] = bg;
    for (int k = 1; k <= 15; ++k) pal[uicolr[k]] = power[k];
    pal[1] = wa;
    pal[2] = wb;
    pal[4] = grat;
    pal[8] = mark;
    pal[16] = bg;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "ega") != 0 && std::strcmp(argv[1], "cga") != 0)) {
        std::fprintf(stderr, "usage: vidpat ega|cga\n");
        return 2;
    }
    PcConfig cfg;
    std::string error;
    if (!pccfg(cfg, error)) {
        std::fprintf(stderr, "vidpat: %s\n", error.c_str());
        return 1;
    }
    Pc* pc = pcopen(cfg, error);
    if (pc == nullptr) {
        std::fprintf(stderr, "vidpat: %s\n", error.c_str());
        return 1;
    }

    Video v;
    vidnew(v, *pc);
    int16_t adapter = std::strcmp(argv[1], "cga") == 0 ? 1 : 2;
    int16_t cellw = 0, cellh = 0;
    vidini(v, adapter, cellw, cellh);
    uint8_t pal[17];
    mkpat(56, 57, 58, 4, 62, pal);
    setpal(v, pal);

    // Plane p fills bytes 4 + 8p .. 11 + 8p of every row (pixels 32..95
    // for plane 0, and so on to pixel 287 for plane 3).
    for (int p = 0; p < 4; ++p) {
        planes(v, static_cast<uint16_t>(0x0101 << p));
        for (int y = 0; y <= 400; ++y)
            for (int b = 4 + 8 * p; b < 12 + 8 * p; ++b)
                pokeb(*pc, v.fbseg, static_cast<uint16_t>(v.rowtab[y] + b), 0xFF);
    }
    planes(v, 0x000F);

    for (int k = 1; k <= 15; ++k) {
        char line[48];
        std::snprintf(line, sizeof line, "UI colour %2d: Aa Zz 09 #@ over the planes", k);
        gtext(v, 2, static_cast<int16_t>(1 + k), uicolr[k], line);
    }
    gnum(v, 2, 18, uicolr[15], 65535);

    while (!pcquit(*pc)) {
        pcrest(*pc, "the test pattern waits for Esc");  // where the script's snaps are taken
        pcframe(*pc);
        if (keywrd(kbpoll(*pc)) == keychr(27)) break;
    }
    vidend(v);
    pcclose(pc);
    return 0;
}
