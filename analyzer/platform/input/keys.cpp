/*
 * Turns a key's name into the pair of scan code and character that the keyboard buffer takes.
 * keyname hands a one-character name to asciikey, which searches the keycap table by character,
 * and compares longer names with the table of named keys. Both tables are constant, so the calls
 * share no changing state and may come in any order.
 */
#include "platform/input/keys.h"

namespace tarvo {

namespace {

// ASCII letters compared without their case.
bool sameword(std::string_view a, std::string_view b) {
    // Equal lengths let the loop index both words by a's size, and keep "F1" from matching the
    // start of "F10".
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

struct Named {
    const char* name;
    PcKey key;
};

// PrtSc gives 2Ah, the '*' character, under scan code 37h, while the one-character name "*" gets
// scan code 09h from the keycaps.
constexpr Named named[] = {
    {"F1", {0x3B, 0}},   {"F2", {0x3C, 0}},    {"F3", {0x3D, 0}},     {"F4", {0x3E, 0}},
    {"F5", {0x3F, 0}},   {"F6", {0x40, 0}},    {"F7", {0x41, 0}},     {"F8", {0x42, 0}},
    {"F9", {0x43, 0}},   {"F10", {0x44, 0}},   {"Home", {0x47, 0}},   {"Up", {0x48, 0}},
    {"PgUp", {0x49, 0}}, {"Left", {0x4B, 0}},  {"Right", {0x4D, 0}},  {"End", {0x4F, 0}},
    {"Down", {0x50, 0}}, {"PgDn", {0x51, 0}},  {"Ins", {0x52, 0}},    {"Del", {0x53, 0}},
    {"Enter", {0x1C, 0x0D}}, {"Esc", {0x01, 0x1B}}, {"Backspace", {0x0E, 0x08}},
    {"Tab", {0x0F, 0x09}},   {"Space", {0x39, 0x20}}, {"PrtSc", {0x37, 0x2A}},
};

// Scan codes of the US layout: the unshifted and the shifted character of
// each key that has one.
struct Keycap {
    uint8_t scan;
    char plain, shifted;
};

constexpr Keycap keycaps[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'},
    {0x06, '5', '%'}, {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'},
    {0x0A, '9', '('}, {0x0B, '0', ')'}, {0x0C, '-', '_'}, {0x0D, '=', '+'},
    {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'}, {0x13, 'r', 'R'},
    {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'},
    {0x1E, 'a', 'A'}, {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'},
    {0x22, 'g', 'G'}, {0x23, 'h', 'H'}, {0x24, 'j', 'J'}, {0x25, 'k', 'K'},
    {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'}, {0x29, '`', '~'},
    {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'}, {0x31, 'n', 'N'}, {0x32, 'm', 'M'},
    {0x33, ',', '<'}, {0x34, '.', '>'}, {0x35, '/', '?'}, {0x39, ' ', ' '},
};

}  // namespace

PcKey asciikey(uint8_t c) {
    for (const Keycap& k : keycaps)
        if (static_cast<uint8_t>(k.plain) == c || static_cast<uint8_t>(k.shifted) == c) return {k.scan, c};
    return {0, c};
}

bool keyname(std::string_view name, PcKey& key) {
    if (name.size() == 1) {
        PcKey k = asciikey(static_cast<uint8_t>(name[0]));
        // Scan code 0 means that no keycap has the character; key then keeps the value the caller
        // gave it.
        if (k.scan == 0) return false;
        key = k;
        return true;
    }
    for (const Named& n : named) {
        if (sameword(name, n.name)) {
            key = n.key;
            return true;
        }
    }
    return false;
}

}  // namespace tarvo
