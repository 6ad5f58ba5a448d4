/*
 * Translates between stored key codes, evdev codes, X keycodes, Qt keys and labels by searching
 * one constant table. Each lookup finds an entry by one column and returns another, or none when
 * no entry matches. X keycodes have no column: they are reached by adding or subtracting the fixed
 * offset around the evdev lookups. The event functions build on these, going to the stored key
 * code first and from there to the Qt key.
 */
#include "Platform/KeyCodeTable.h"

#include <algorithm>

namespace quillora::KeyCodeTable {

namespace {

// By stored key code. Where two keys report the same Qt::Key (left and right shift or control)
// the left one comes first and wins the Qt::Key lookup.
constexpr Entry table[] = {
    {0, 30, Qt::Key_A, "A"},
    {1, 31, Qt::Key_S, "S"},
    {2, 32, Qt::Key_D, "D"},
    {3, 33, Qt::Key_F, "F"},
    {4, 35, Qt::Key_H, "H"},
    {5, 34, Qt::Key_G, "G"},
    {6, 44, Qt::Key_Z, "Z"},
    {7, 45, Qt::Key_X, "X"},
    {8, 46, Qt::Key_C, "C"},
    {9, 47, Qt::Key_V, "V"},
    {11, 48, Qt::Key_B, "B"},
    {12, 16, Qt::Key_Q, "Q"},
    {13, 17, Qt::Key_W, "W"},
    {14, 18, Qt::Key_E, "E"},
    {15, 19, Qt::Key_R, "R"},
    {16, 21, Qt::Key_Y, "Y"},
    {17, 20, Qt::Key_T, "T"},
    {18, 2, Qt::Key_1, "1"},
    {19, 3, Qt::Key_2, "2"},
    {20, 4, Qt::Key_3, "3"},
    {21, 5, Qt::Key_4, "4"},
    {22, 7, Qt::Key_6, "6"},
    {23, 6, Qt::Key_5, "5"},
    {24, 13, Qt::Key_Equal, "="},
    {25, 10, Qt::Key_9, "9"},
    {26, 8, Qt::Key_7, "7"},
    {27, 12, Qt::Key_Minus, "-"},
    {28, 9, Qt::Key_8, "8"},
    {29, 11, Qt::Key_0, "0"},
    {30, 27, Qt::Key_BracketRight, "]"},
    {31, 24, Qt::Key_O, "O"},
    {32, 22, Qt::Key_U, "U"},
    {33, 26, Qt::Key_BracketLeft, "["},
    {34, 23, Qt::Key_I, "I"},
    {35, 25, Qt::Key_P, "P"},
    {36, 28, Qt::Key_Return, "Enter"},
    {37, 38, Qt::Key_L, "L"},
    {38, 36, Qt::Key_J, "J"},
    {39, 40, Qt::Key_Apostrophe, "'"},
    {40, 37, Qt::Key_K, "K"},
    {41, 39, Qt::Key_Semicolon, ";"},
    {42, 43, Qt::Key_Backslash, "\\"},
    {43, 51, Qt::Key_Comma, ","},
    {44, 53, Qt::Key_Slash, "/"},
    {45, 49, Qt::Key_N, "N"},
    {46, 50, Qt::Key_M, "M"},
    {47, 52, Qt::Key_Period, "."},
    {48, 15, Qt::Key_Tab, "Tab"},
    {49, 57, Qt::Key_Space, "Space"},
    {50, 41, Qt::Key_QuoteLeft, "`"},
    {51, 14, Qt::Key_Backspace, "Backspace"},
    {53, 1, Qt::Key_Escape, nullptr},
    {54, 126, Qt::Key_Super_R, nullptr},
    {55, 125, Qt::Key_Super_L, nullptr},
    {56, 42, Qt::Key_Shift, nullptr},
    {57, 58, Qt::Key_CapsLock, nullptr},
    {58, 56, Qt::Key_Alt, nullptr},
    {59, 29, Qt::Key_Control, nullptr},
    {60, 54, Qt::Key_Shift, nullptr},
    {61, 100, Qt::Key_AltGr, nullptr},
    {62, 97, Qt::Key_Control, nullptr},
    {96, 63, Qt::Key_F5, "F5"},
    {97, 64, Qt::Key_F6, "F6"},
    {98, 65, Qt::Key_F7, "F7"},
    {99, 61, Qt::Key_F3, "F3"},
    {100, 66, Qt::Key_F8, "F8"},
    {101, 67, Qt::Key_F9, "F9"},
    {103, 87, Qt::Key_F11, "F11"},
    {105, 99, Qt::Key_Print, "Print"},
    {109, 68, Qt::Key_F10, "F10"},
    {111, 88, Qt::Key_F12, "F12"},
    {117, 111, Qt::Key_Delete, "Delete"},
    {118, 62, Qt::Key_F4, "F4"},
    {120, 60, Qt::Key_F2, "F2"},
    {122, 59, Qt::Key_F1, "F1"},
    {123, 105, Qt::Key_Left, "\u2190"},
    {124, 106, Qt::Key_Right, "\u2192"},
    {125, 108, Qt::Key_Down, "\u2193"},
    {126, 103, Qt::Key_Up, "\u2191"},
};

// Returns the first match in table order, which is what makes the order of the entries matter for
// shared Qt keys. The pointer leads into the constant table, so it stays valid.
const Entry* find(auto predicate)
{
    const auto it = std::find_if(std::begin(table), std::end(table), predicate);
    return it == std::end(table) ? nullptr : &*it;
}

// Key codes are unique in the table, so at most one entry fits.
const Entry* byKeyCode(std::uint32_t keyCode)
{
    return find([keyCode](const Entry& e) { return e.keyCode == keyCode; });
}

} // namespace

std::span<const Entry> entries()
{
    return table;
}

std::optional<std::uint32_t> evdevCode(std::uint32_t keyCode)
{
    const Entry* entry = byKeyCode(keyCode);
    return entry ? std::optional(entry->evdev) : std::nullopt;
}

// For example, key code 0 has evdev code 30 and so X keycode 38.
std::optional<std::uint32_t> xKeycode(std::uint32_t keyCode)
{
    const auto evdev = evdevCode(keyCode);
    return evdev ? std::optional(*evdev + xKeycodeOffset) : std::nullopt;
}

std::optional<std::uint32_t> keyCodeFromEvdev(std::uint32_t evdev)
{
    const Entry* entry = find([evdev](const Entry& e) { return e.evdev == evdev; });
    return entry ? std::optional(entry->keyCode) : std::nullopt;
}

std::optional<std::uint32_t> keyCodeFromXKeycode(std::uint32_t xKeycode)
{
    // The values are unsigned: without this check 3 - 8 would wrap round to a huge number instead
    // of going below zero.
    if (xKeycode < xKeycodeOffset)
        return std::nullopt;
    return keyCodeFromEvdev(xKeycode - xKeycodeOffset);
}

// Qt::Key_Shift gives 56, the left key, and never 60; Qt::Key_Control likewise gives 59 and not
// 62.
std::optional<std::uint32_t> keyCodeFromQtKey(int qtKey)
{
    const Entry* entry = find([qtKey](const Entry& e) { return int(e.qtKey) == qtKey; });
    return entry ? std::optional(entry->keyCode) : std::nullopt;
}

std::optional<std::uint32_t> keyCodeFromEvent(const QKeyEvent& event)
{
    // A scan code that is not in the table gives none; the Qt key is not tried as a second chance.
    // That way a key is never named by its letter when its position is known.
    if (event.nativeScanCode() != 0)
        return keyCodeFromXKeycode(event.nativeScanCode());
    return keyCodeFromQtKey(event.key());
}

std::optional<Qt::Key> qtKey(std::uint32_t keyCode)
{
    const Entry* entry = byKeyCode(keyCode);
    return entry ? std::optional(entry->qtKey) : std::nullopt;
}

// Gives none both for an unknown key code and for a known key without a label, such as Escape
// (53).
std::optional<QString> label(std::uint32_t keyCode)
{
    const Entry* entry = byKeyCode(keyCode);
    if (!entry || !entry->label)
        return std::nullopt;
    return QString::fromUtf8(entry->label);
}

// On a French layout the key at the US Q position sends X keycode 24: evdev 16, key code 12, so
// Qt::Key_Q comes back although the event itself says Qt::Key_A. Shift with Tab likewise gives
// Qt::Key_Tab, where the event may say Qt::Key_Backtab.
std::optional<Qt::Key> qtKeyFromEvent(const QKeyEvent& event)
{
    const std::optional<std::uint32_t> keyCode = keyCodeFromEvent(event);
    return keyCode ? qtKey(*keyCode) : std::nullopt;
}

} // namespace quillora::KeyCodeTable
