/*
 * Translates between evdev codes, XKB keycodes and Qt::Key through one fixed table, searched from
 * either column. The XKB functions only shift the number and leave the search to the evdev ones,
 * and a key event with a scan code takes the XKB route. A key or code that the table lacks comes
 * back as nullopt, so a caller has to handle an unknown key.
 */
#include "Platform/KeyPositions.h"

#include "Support/TableLookup.h"

namespace quillora::KeyPositions {

namespace {

// Q, evdev code 16, is XKB keycode 24.
constexpr std::uint32_t xkbKeycodeOffset = 8;

// By evdev code, so the left Shift and Control come before the right ones and win the Qt::Key
// lookup.
constexpr Entry table[] = {
    {1, Qt::Key_Escape},
    {2, Qt::Key_1},
    {3, Qt::Key_2},
    {4, Qt::Key_3},
    {5, Qt::Key_4},
    {6, Qt::Key_5},
    {7, Qt::Key_6},
    {8, Qt::Key_7},
    {9, Qt::Key_8},
    {10, Qt::Key_9},
    {11, Qt::Key_0},
    {12, Qt::Key_Minus},
    {13, Qt::Key_Equal},
    {14, Qt::Key_Backspace},
    {15, Qt::Key_Tab},
    {16, Qt::Key_Q},
    {17, Qt::Key_W},
    {18, Qt::Key_E},
    {19, Qt::Key_R},
    {20, Qt::Key_T},
    {21, Qt::Key_Y},
    {22, Qt::Key_U},
    {23, Qt::Key_I},
    {24, Qt::Key_O},
    {25, Qt::Key_P},
    {26, Qt::Key_BracketLeft},
    {27, Qt::Key_BracketRight},
    {28, Qt::Key_Return},
    {29, Qt::Key_Control},
    {30, Qt::Key_A},
    {31, Qt::Key_S},
    {32, Qt::Key_D},
    {33, Qt::Key_F},
    {34, Qt::Key_G},
    {35, Qt::Key_H},
    {36, Qt::Key_J},
    {37, Qt::Key_K},
    {38, Qt::Key_L},
    {39, Qt::Key_Semicolon},
    {40, Qt::Key_Apostrophe},
    {41, Qt::Key_QuoteLeft},
    {42, Qt::Key_Shift},
    {43, Qt::Key_Backslash},
    {44, Qt::Key_Z},
    {45, Qt::Key_X},
    {46, Qt::Key_C},
    {47, Qt::Key_V},
    {48, Qt::Key_B},
    {49, Qt::Key_N},
    {50, Qt::Key_M},
    {51, Qt::Key_Comma},
    {52, Qt::Key_Period},
    {53, Qt::Key_Slash},
    {54, Qt::Key_Shift},
    {56, Qt::Key_Alt},
    {57, Qt::Key_Space},
    {58, Qt::Key_CapsLock},
    {59, Qt::Key_F1},
    {60, Qt::Key_F2},
    {61, Qt::Key_F3},
    {62, Qt::Key_F4},
    {63, Qt::Key_F5},
    {64, Qt::Key_F6},
    {65, Qt::Key_F7},
    {66, Qt::Key_F8},
    {67, Qt::Key_F9},
    {68, Qt::Key_F10},
    {87, Qt::Key_F11},
    {88, Qt::Key_F12},
    {97, Qt::Key_Control},
    {99, Qt::Key_Print},
    {100, Qt::Key_AltGr},
    {103, Qt::Key_Up},
    {105, Qt::Key_Left},
    {106, Qt::Key_Right},
    {108, Qt::Key_Down},
    {111, Qt::Key_Delete},
    {125, Qt::Key_Super_L},
    {126, Qt::Key_Super_R},
};

} // namespace

std::span<const Entry> entries()
{
    return table;
}

std::optional<std::uint32_t> evdevCode(Qt::Key key)
{
    return TableLookup::answer(table, &Entry::key, key, &Entry::evdev);
}

std::optional<Qt::Key> key(std::uint32_t evdev)
{
    return TableLookup::answer(table, &Entry::evdev, evdev, &Entry::key);
}

std::optional<std::uint32_t> xkbKeycode(Qt::Key key)
{
    const std::optional<std::uint32_t> evdev = evdevCode(key);
    return evdev ? std::optional(*evdev + xkbKeycodeOffset) : std::nullopt;
}

std::optional<Qt::Key> keyOfXkbKeycode(std::uint32_t keycode)
{
    // The subtraction is unsigned: without this test keycode 3 would wrap to a huge code. Keycode
    // 8 passes and becomes evdev code 0, which is not in the table.
    if (keycode < xkbKeycodeOffset)
        return std::nullopt;
    return key(keycode - xkbKeycodeOffset);
}

std::optional<Qt::Key> qtKeyFromEvent(const QKeyEvent& event)
{
    const std::uint32_t scanCode = event.nativeScanCode();
    if (scanCode == 0) {
        const auto reported = Qt::Key(event.key());
        // The lookup serves only as a membership test: F5 comes back as itself, F13 as nullopt.
        return evdevCode(reported) ? std::optional(reported) : std::nullopt;
    }
    // A scan code outside the table gives nullopt without a try at the event's own key, which
    // depends on the layout.
    return keyOfXkbKeycode(scanCode);
}

} // namespace quillora::KeyPositions
