// The window's key translation: SDL key press and text to PC scan code
// and character, driven without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/presentation/window_keys.h"

namespace tarvo {
namespace {

struct KeyCase {
    const char* what;
    SDL_Scancode sc;
    SDL_Keycode sym;
    uint16_t mod;
    const char* text;           // the text event that follows the press, or nullptr
    std::vector<int> expected;  // scan << 8 | character of each key given, in order
};

// A press and its text as the window receives them, as PC keys.
std::vector<int> press(KeyState& st, const KeyCase& c)
{
    std::vector<int> out;
    SDL_Keysym ks{};
    ks.scancode = c.sc;
    ks.sym = c.sym;
    ks.mod = c.mod;
    InputEvent ev;
    if (keydown(st, ks, ev)) {
        EXPECT_EQ(ev.kind, InputEvent::key);
        out.push_back(ev.scan << 8 | ev.chr);
    }
    if (c.text && keytext(st, c.text, ev)) {
        EXPECT_EQ(ev.kind, InputEvent::key);
        out.push_back(ev.scan << 8 | ev.chr);
    }
    return out;
}

constexpr uint16_t none = KMOD_NONE;
constexpr uint16_t num = KMOD_NUM;

const KeyCase keycases[] = {
    // Character keys take their character from the text and their scan
    // code from the press.
    {"a", SDL_SCANCODE_A, SDLK_a, none, "a", {0x1E61}},
    {"Shift+s types S", SDL_SCANCODE_S, SDLK_s, KMOD_LSHIFT, "S", {0x1F53}},
    {"caps lock a", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, "A", {0x1E41}},
    {"1", SDL_SCANCODE_1, SDLK_1, none, "1", {0x0231}},
    {"0", SDL_SCANCODE_0, SDLK_0, none, "0", {0x0B30}},
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, none, " ", {0x3920}},
    {"? is Shift+/", SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_RSHIFT, "?", {0x353F}},
    {"Shift+8 types *", SDL_SCANCODE_8, SDLK_8, KMOD_LSHIFT, "*", {0x092A}},
    {"keypad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, none, "*", {0x372A}},
    {"keypad * with Num Lock", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, num, "*", {0x372A}},
    {"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, none, "-", {0x4A2D}},
    {"AltGr+q on a German layout", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, "@", {0x1040}},
    {"AZERTY: the Q key types a", SDL_SCANCODE_Q, SDLK_a, none, "a", {0x1061}},
    // Keys whose character comes with the press.
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, none, nullptr, {0x1C0D}},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, num, nullptr, {0x1C0D}},
    {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, none, nullptr, {0x011B}},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, none, nullptr, {0x0E08}},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, none, "\t", {0x0F09}},
    {"Shift+Tab is back-tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, nullptr, {0x0F00}},
    {"Ctrl+a", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, nullptr, {0x1E01}},
    {"Ctrl+z", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, nullptr, {0x2C1A}},
    {"Ctrl+Shift+c", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, nullptr, {0x2E03}},
    {"Ctrl+a on AZERTY follows the letter", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, nullptr, {0x1001}},
    {"PrtSc is *", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, none, nullptr, {0x372A}},
    {"Shift+PrtSc belongs to the system", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_LSHIFT, nullptr, {}},
    {"Ctrl+PrtSc belongs to the system", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_LCTRL, nullptr, {}},
    // Alt+key: scan code, character 0, and SDL's text for it dropped.
    {"Alt+s", SDL_SCANCODE_S, SDLK_s, KMOD_LALT, "s", {0x1F00}},
    {"Alt+Shift+s", SDL_SCANCODE_S, SDLK_s, KMOD_LALT | KMOD_LSHIFT, "S", {0x1F00}},
    {"Alt+1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, "1", {0x7800}},
    {"Alt+=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LALT, "=", {0x8300}},
    // Function and cursor keys: scan code, character 0.
    {"F1", SDL_SCANCODE_F1, SDLK_F1, none, nullptr, {0x3B00}},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, none, nullptr, {0x4400}},
    {"Shift+F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LSHIFT, nullptr, {0x5D00}},
    {"Ctrl+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL, nullptr, {0x5E00}},
    {"Alt+F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LALT, nullptr, {0x7100}},
    {"F10 with Num Lock", SDL_SCANCODE_F10, SDLK_F10, num, nullptr, {0x4400}},
    {"F11 is not reported", SDL_SCANCODE_F11, SDLK_F11, none, nullptr, {}},
    {"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, none, nullptr, {0x4900}},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, none, nullptr, {0x5100}},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, none, nullptr, {0x4700}},
    {"End", SDL_SCANCODE_END, SDLK_END, none, nullptr, {0x4F00}},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, none, nullptr, {0x4800}},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, none, nullptr, {0x5000}},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, none, nullptr, {0x4B00}},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, num, nullptr, {0x4D00}},
    {"Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, none, nullptr, {0x5200}},
    {"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, none, nullptr, {0x5300}},
    // The keypad: digits with Num Lock, the cursor block without.
    {"keypad 8 with Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, num, "8", {0x4838}},
    {"keypad 8 is Up", SDL_SCANCODE_KP_8, SDLK_KP_8, none, nullptr, {0x4800}},
    {"keypad 3 is PgDn", SDL_SCANCODE_KP_3, SDLK_KP_3, none, nullptr, {0x5100}},
    {"keypad . is Del", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, none, nullptr, {0x5300}},
    {"keypad 5 without Num Lock", SDL_SCANCODE_KP_5, SDLK_KP_5, none, nullptr, {}},
    // Keys that give nothing.
    {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, nullptr, {}},
    {"Alt alone", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, nullptr, {}},
    {"Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, num, nullptr, {}},
    {"a character beyond ASCII", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, none, "\xC3\xA9", {}},
    {"a press without text (dead key)", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, none, nullptr, {}},
};

TEST(WindowKeys, TranslatesEachPressAndItsText)
{
    for (const KeyCase& c : keycases) {
        SCOPED_TRACE(c.what);
        KeyState st;
        EXPECT_EQ(press(st, c), c.expected);
    }
}

// Text pairs only with the press just before it; text that follows a
// key already given, or no key at all, is dropped.
TEST(WindowKeys, TextPairsOnceWithTheLastPress)
{
    KeyState st;
    InputEvent ev;
    EXPECT_FALSE(keytext(st, "x", ev)) << "text with no key pressed";

    SDL_Keysym ks{};
    ks.scancode = SDL_SCANCODE_S;
    ks.sym = SDLK_s;
    EXPECT_FALSE(keydown(st, ks, ev));
    ASSERT_TRUE(keytext(st, "s", ev));
    EXPECT_EQ(ev.scan, 0x1F);
    EXPECT_EQ(ev.chr, 's');
    EXPECT_FALSE(keytext(st, "s", ev)) << "a second text for the same press";

    // Alt+s, then the text SDL sends for it: nothing more than Alt+s.
    ks.mod = KMOD_LALT;
    ASSERT_TRUE(keydown(st, ks, ev));
    EXPECT_EQ(ev.scan, 0x1F);
    EXPECT_EQ(ev.chr, 0);
    EXPECT_FALSE(keytext(st, "s", ev));

    // A modifier pressed between a key and its text does not lose it.
    ks.mod = KMOD_NONE;
    ks.scancode = SDL_SCANCODE_8;
    ks.sym = SDLK_8;
    EXPECT_FALSE(keydown(st, ks, ev));
    SDL_Keysym shift{};
    shift.scancode = SDL_SCANCODE_LSHIFT;
    shift.sym = SDLK_LSHIFT;
    EXPECT_FALSE(keydown(st, shift, ev));
    ASSERT_TRUE(keytext(st, "8", ev));
    EXPECT_EQ(ev.scan, 0x09);
    EXPECT_EQ(ev.chr, '8');
}

TEST(WindowKeys, ScanCodesOfTheMainBlock)
{
    // Each letter row in order, and the digits, as set-1 make codes.
    const struct {
        const char* letters;
        uint8_t scan[10];
    } rows[] = {
        {"qwertyuiop", {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19}},
        {"asdfghjkl", {0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26}},
        {"zxcvbnm", {0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32}},
    };
    for (const auto& row : rows)
        for (int i = 0; row.letters[i]; ++i) {
            SCOPED_TRACE(std::string(1, row.letters[i]));
            const auto sc = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (row.letters[i] - 'a'));
            EXPECT_EQ(pcscan(sc), row.scan[i]);
        }
    for (int d = 1; d <= 9; ++d)
        EXPECT_EQ(pcscan(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + d - 1)), d + 1) << d;
    EXPECT_EQ(pcscan(SDL_SCANCODE_0), 0x0B);
    EXPECT_EQ(pcscan(SDL_SCANCODE_APPLICATION), 0) << "a key the PC keyboard lacks";
}

}  // namespace
}  // namespace tarvo
