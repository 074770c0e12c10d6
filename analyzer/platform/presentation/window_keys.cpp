#include "platform/presentation/window_keys.h"

#include <array>
#include <utility>

namespace tarvo {

namespace {

// USB HID usage (SDL scan code) to the PC keyboard's set-1 make code.
// Keys that exist twice on the enhanced keyboard (Enter, the cursor
// block, Ctrl, Alt) give the code of their original key.
constexpr std::pair<SDL_Scancode, uint8_t> scantab[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_PRINTSCREEN, 0x37},
    {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, 0x1C}, {SDL_SCANCODE_RCTRL, 0x1D},
    {SDL_SCANCODE_KP_DIVIDE, 0x35}, {SDL_SCANCODE_RALT, 0x38},
    {SDL_SCANCODE_HOME, 0x47}, {SDL_SCANCODE_UP, 0x48}, {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_LEFT, 0x4B}, {SDL_SCANCODE_RIGHT, 0x4D}, {SDL_SCANCODE_END, 0x4F},
    {SDL_SCANCODE_DOWN, 0x50}, {SDL_SCANCODE_PAGEDOWN, 0x51},
    {SDL_SCANCODE_INSERT, 0x52}, {SDL_SCANCODE_DELETE, 0x53},
};

bool modifier(SDL_Scancode sc)
{
    switch (sc) {
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK: case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK: case SDL_SCANCODE_MODE:
        return true;
    default:
        return false;
    }
}

// The keypad's digit and point keys: characters with Num Lock on, the
// cursor and editing keys of their scan codes with it off.
bool keypadnum(SDL_Scancode sc)
{
    return (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0)
        || sc == SDL_SCANCODE_KP_PERIOD;
}

// The cursor and editing keys (Insert..Up in USB order): character 0.
bool nochar(SDL_Scancode sc)
{
    return sc >= SDL_SCANCODE_INSERT && sc <= SDL_SCANCODE_UP;
}

InputEvent keyev(uint8_t scan, uint8_t chr)
{
    InputEvent ev;
    ev.kind = InputEvent::key;
    ev.scan = scan;
    ev.chr = chr;
    return ev;
}

}  // namespace

uint8_t pcscan(SDL_Scancode sc)
{
    for (const auto& [usb, pc] : scantab)
        if (usb == sc)
            return pc;
    return 0;
}

bool keydown(KeyState& st, const SDL_Keysym& ks, InputEvent& ev)
{
    const SDL_Scancode sc = ks.scancode;
    if (modifier(sc))
        return false;
    st.pending = false;
    const uint8_t scan = pcscan(sc);
    st.scan = scan;
    const uint16_t mod = ks.mod;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    // Only the left Alt is the PC's Alt: the right one is AltGr on most
    // layouts and types characters of its own.
    const bool alt = (mod & KMOD_LALT) != 0;

    uint8_t chr = 0;
    switch (sc) {
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: chr = 0x0D; break;
    case SDL_SCANCODE_ESCAPE: chr = 0x1B; break;
    case SDL_SCANCODE_BACKSPACE: chr = 0x08; break;
    case SDL_SCANCODE_TAB:
        if (shift)  // back-tab
            break;
        chr = 0x09;
        break;
    case SDL_SCANCODE_PRINTSCREEN:
        // PrtSc alone is the "*" of the PC's shared PrtSc/* key; with
        // Shift or Ctrl it belonged to the system and never reached the
        // keyboard buffer.
        if (shift || ctrl || alt)
            return false;
        chr = '*';
        break;
    case SDL_SCANCODE_F11: case SDL_SCANCODE_F12:
        return false;  // not reported by the keyboard services the analyzer reads
    default:
        if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
            // F1..F10 give 3Bh..44h, with Shift 54h..5Dh, Ctrl 5Eh..67h, Alt 68h..71h.
            const int f = sc - SDL_SCANCODE_F1;
            ev = keyev(static_cast<uint8_t>(alt ? 0x68 + f : ctrl ? 0x5E + f : shift ? 0x54 + f : 0x3B + f), 0);
            return true;
        }
        if (nochar(sc) || (keypadnum(sc) && !(mod & KMOD_NUM))) {
            if (sc == SDL_SCANCODE_KP_5)
                return false;  // the keypad's centre key does nothing without Num Lock
            break;
        }
        if (alt) {
            // Alt+key: scan code and character 0 (Alt+1..=: 78h..83h); its
            // text, which SDL still sends, is dropped.
            if (scan >= 0x02 && scan <= 0x0D) {
                ev = keyev(static_cast<uint8_t>(scan + 0x76), 0);
                return true;
            }
            if (scan == 0)
                return false;
            break;
        }
        if (ctrl && ks.sym >= SDLK_a && ks.sym <= SDLK_z) {
            chr = static_cast<uint8_t>(ks.sym - SDLK_a + 1);
            break;
        }
        st.pending = true;  // the character comes with the text event
        return false;
    }
    ev = keyev(scan, chr);
    return true;
}

bool keytext(KeyState& st, const char* text, InputEvent& ev)
{
    if (!st.pending || text == nullptr)
        return false;
    st.pending = false;
    // One character per key press. Only plain ASCII reaches the PC: the
    // analyzer types commands and file names, and a character beyond
    // ASCII would need a code-page table that nothing here reads.
    const auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x20 || c > 0x7E)
        return false;
    ev = keyev(st.scan, c);
    return true;
}

}  // namespace tarvo
