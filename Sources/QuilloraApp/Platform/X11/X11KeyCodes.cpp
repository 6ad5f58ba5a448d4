#include "Platform/X11/X11KeyCodes.h"

#include "Platform/KeyPositions.h"

namespace quillora::X11KeyCodes {

namespace {

// The keypad's Enter, which a scrolling capture grabs but the key positions leave out: no
// shortcut can be saved on it.
constexpr std::uint32_t keypadEnterKeycode = 104;

struct ModifierBit {
    Qt::KeyboardModifier qt;
    std::uint32_t x;
};
constexpr ModifierBit modifierBits[] = {
    {Qt::ShiftModifier, shiftMask},
    {Qt::ControlModifier, controlMask},
    {Qt::AltModifier, mod1Mask},
    {Qt::MetaModifier, mod4Mask},
};

} // namespace

std::optional<std::uint32_t> keycode(Qt::Key key)
{
    if (key == Qt::Key_Enter)
        return keypadEnterKeycode;
    return KeyPositions::xkbKeycode(key);
}

std::optional<Qt::Key> key(std::uint32_t keycode)
{
    if (keycode == keypadEnterKeycode)
        return Qt::Key_Enter;
    return KeyPositions::keyOfXkbKeycode(keycode);
}

std::uint32_t modifierMask(Qt::KeyboardModifiers modifiers)
{
    std::uint32_t mask = 0;
    for (const ModifierBit& bit : modifierBits)
        if (modifiers & bit.qt)
            mask |= bit.x;
    return mask;
}

} // namespace quillora::X11KeyCodes
