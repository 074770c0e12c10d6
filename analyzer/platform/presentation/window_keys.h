// Translation of the window's key events into PC keyboard terms: the
// set-1 scan code of the key and the character code the keyboard BIOS
// would hand out with it.
//
// SDL reports a key press (SDL_KEYDOWN, with the USB HID scan code of the
// physical key) and, separately, the text it types (SDL_TEXTINPUT). Keys
// that type a character wait for their text and are paired with it; the
// others give their key at once. Both routines are pure functions of the
// event and the small state between them, so tests drive them from tables.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/presentation/presenter.h"

namespace tarvo {

// What one key press leaves for the text event that follows it.
struct KeyState {
    uint8_t scan = 0;      // PC scan code of the key last pressed
    bool pending = false;  // its character is still to come as text
};

// PC scan code of a physical key; 0 for keys the PC keyboard lacks.
uint8_t pcscan(SDL_Scancode sc);

// A key press. True with ev filled when the key gives its PC key at once
// (function, cursor and editing keys, Enter, Esc, Backspace, Tab,
// Ctrl+letter, Alt+key, PrtSc); false when it gives nothing now (modifier
// and lock keys, or a key whose character comes with the next text).
bool keydown(KeyState& st, const SDL_Keysym& ks, InputEvent& ev);

// A text event (UTF-8). True with ev filled when it is the character of
// the key pending in st; text that no pending key asked for (after
// Alt+letter, from an input method) is dropped.
bool keytext(KeyState& st, const char* text, InputEvent& ev);

}  // namespace tarvo
