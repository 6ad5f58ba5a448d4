/*
 * Turns a key press into a shortcut, and a shortcut into display text, grab keys or a hash. A
 * press goes through from(), which names the key, refuses modifier keys and leaves the final say
 * to mayBeGlobal(). Qt::Key_unknown marks a stored key without a Qt name: it can be shown by its
 * code but not grabbed.
 */
#include "Actions/HotKeyBinding.h"

#include "Actions/KeyNames.h"
#include "Platform/KeyPositions.h"

#include <QHashFunctions>
#include <QKeyEvent>

namespace quillora {

namespace {

// The keys a shortcut holds down rather than presses; the left and right ones report the same key.
bool isModifierKey(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock: return true;
    default: return false;
    }
}

} // namespace

QString HotKeyBinding::localizedDisplayString() const
{
    if (keys.key() == Qt::Key_unknown && remainder.keyCode)
        return KeyNames::localized(keys.keyboardModifiers(), QStringLiteral("#") + QString::number(*remainder.keyCode));
    return KeyNames::localized(keys);
}

std::optional<QKeyCombination> HotKeyBinding::grabbedKeys() const
{
    if (keys.key() == Qt::Key_unknown)
        return std::nullopt;
    return keys;
}

std::optional<HotKeyBinding> HotKeyBinding::from(const QKeyEvent& event)
{
    const std::optional<Qt::Key> key = KeyPositions::qtKeyFromEvent(event);
    if (!key || isModifierKey(*key))
        return std::nullopt;
    // The mask drops the keypad flag, which would otherwise make two bindings with the same key
    // and modifiers compare unequal.
    const HotKeyBinding binding{QKeyCombination(event.modifiers() & shortcutModifiers, *key), {}};
    if (binding.mayBeGlobal())
        return binding;
    return std::nullopt;
}

bool HotKeyBinding::mayBeGlobal() const
{
    if (keys.keyboardModifiers() & (Qt::MetaModifier | Qt::AltModifier | Qt::ControlModifier))
        return true;
    const Qt::Key key = keys.key();
    // Shift alone doesn't count above: Shift+A is refused, while Shift+F5 passes by its key.
    return (key >= Qt::Key_F1 && key <= Qt::Key_F12) || key == Qt::Key_Print;
}

std::size_t qHash(const HotKeyBinding& binding, std::size_t seed)
{
    // Whether a code is present is hashed apart from its value, so no code and code 0 go in as
    // different input.
    return qHashMulti(seed, binding.keys.toCombined(), binding.remainder.keyCode.has_value(),
                      binding.remainder.keyCode.value_or(0), binding.remainder.otherModifiers);
}

} // namespace quillora
