/*
 * Turns a key combination into two texts: an id made of numbers, which can be turned back into
 * keys, and a trigger text for the portal, which goes one way. Both directions of the id share one
 * modifier table and treat keypad Enter apart, so they must be changed together. KeyPositions
 * decides which other keys are known.
 */
#include "Platform/Portal/PortalShortcutNames.h"

#include "Platform/KeyPositions.h"

#include <QRegularExpression>
#include <QStringList>

namespace quillora::PortalShortcutNames {

namespace {

// Key symbol names of the keys other than letters, digits and function keys.
struct SymbolName {
    Qt::Key key;
    const char* name;
};
constexpr SymbolName symbolNames[] = {
    {Qt::Key_Equal, "equal"},
    {Qt::Key_Minus, "minus"},
    {Qt::Key_BracketRight, "bracketright"},
    {Qt::Key_BracketLeft, "bracketleft"},
    {Qt::Key_Apostrophe, "apostrophe"},
    {Qt::Key_Semicolon, "semicolon"},
    {Qt::Key_Comma, "comma"},
    {Qt::Key_Slash, "slash"},
    {Qt::Key_Period, "period"},
    {Qt::Key_Backslash, "backslash"},
    {Qt::Key_QuoteLeft, "grave"},
    {Qt::Key_Return, "Return"},
    {Qt::Key_Tab, "Tab"},
    {Qt::Key_Space, "space"},
    {Qt::Key_Backspace, "BackSpace"},
    {Qt::Key_Delete, "Delete"},
    {Qt::Key_Left, "Left"},
    {Qt::Key_Right, "Right"},
    {Qt::Key_Down, "Down"},
    {Qt::Key_Up, "Up"},
    {Qt::Key_Print, "Print"},
    {Qt::Key_Escape, "Escape"},
};

// An id holds the numbers the first ids were made of, the key's evdev code and its X modifier
// bits, so that the desktop keeps finding the bindings it stored under them.
constexpr std::uint32_t keypadEnterEvdev = 96;
struct ModifierBit {
    Qt::KeyboardModifier qt;
    std::uint32_t bit;
};
constexpr ModifierBit idModifierBits[] = {
    {Qt::ShiftModifier, 0x01},
    {Qt::ControlModifier, 0x04},
    {Qt::AltModifier, 0x08},
    {Qt::MetaModifier, 0x40},
};

// Keypad Enter is settled before KeyPositions is asked, and the reverse lookup does the same, so
// the key survives a round trip through its id.
std::optional<std::uint32_t> evdevOf(Qt::Key key)
{
    if (key == Qt::Key_Enter)
        return keypadEnterEvdev;
    return KeyPositions::evdevCode(key);
}

std::optional<Qt::Key> keyOfEvdev(std::uint32_t evdev)
{
    if (evdev == keypadEnterEvdev)
        return Qt::Key_Enter;
    return KeyPositions::key(evdev);
}

std::optional<QString> keyName(Qt::Key key)
{
    // A key without a position code gets no name, even if the table lists one. Keypad Enter has an
    // id but no entry here, so it yields no trigger.
    if (!KeyPositions::evdevCode(key))
        return std::nullopt;
    for (const SymbolName& symbol : symbolNames) {
        if (symbol.key == key)
            return QString::fromLatin1(symbol.name);
    }
    // Letters are named by their lower-case symbol, digits and function keys as printed on them.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(key)).toLower();
    // Qt's codes for these keys equal their character codes, so the key value converts straight to
    // text.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(key));
    // The function key codes are consecutive: Key_F12 lies 11 above Key_F1 and gives "F12".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    return std::nullopt;
}

} // namespace

std::optional<QString> shortcutId(QKeyCombination keys)
{
    const std::optional<std::uint32_t> evdev = evdevOf(keys.key());
    if (!evdev)
        return std::nullopt;
    // Control with keypad Enter gives "keys-96-4"; Shift with Meta gives the mask 1 + 64 = 65.
    // Modifiers outside the table, such as Qt's keypad flag, are left out, so combinations
    // differing only there share an id.
    std::uint32_t mask = 0;
    for (const ModifierBit& modifier : idModifierBits)
        if (keys.keyboardModifiers() & modifier.qt)
            mask |= modifier.bit;
    return QStringLiteral("keys-%1-%2").arg(*evdev).arg(mask);
}

std::optional<QKeyCombination> keysOfId(const QString& id)
{
    // Nine digits at most keep both numbers below the 32-bit limit, so the conversions below
    // cannot overflow.
    static const QRegularExpression pattern(QStringLiteral("^keys-([0-9]{1,9})-([0-9]{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(id);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<Qt::Key> key = keyOfEvdev(match.captured(1).toUInt());
    if (!key)
        return std::nullopt;
    const std::uint32_t mask = match.captured(2).toUInt();
    Qt::KeyboardModifiers modifiers;
    // Unknown bits are ignored: "keys-96-6" decodes as Control with keypad Enter, which encodes
    // again as "keys-96-4".
    for (const ModifierBit& modifier : idModifierBits)
        if (mask & modifier.bit)
            modifiers |= modifier.qt;
    return QKeyCombination(modifiers, *key);
}

std::optional<QString> preferredTrigger(QKeyCombination keys)
{
    const std::optional<QString> key = keyName(keys.key());
    if (!key)
        return std::nullopt;
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers();
    QStringList parts;
    // The order of the parts is fixed here, so Control, Alt and A always give "CTRL+ALT+a".
    if (modifiers & Qt::ControlModifier)
        parts.append(QStringLiteral("CTRL"));
    if (modifiers & Qt::AltModifier)
        parts.append(QStringLiteral("ALT"));
    if (modifiers & Qt::ShiftModifier)
        parts.append(QStringLiteral("SHIFT"));
    if (modifiers & Qt::MetaModifier)
        parts.append(QStringLiteral("LOGO"));
    parts.append(*key);
    return parts.join(QLatin1Char('+'));
}

} // namespace quillora::PortalShortcutNames
