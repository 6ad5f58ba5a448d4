#include "Platform/Portal/PortalShortcutNames.h"

#include "Platform/KeyCodeTable.h"

#include <QRegularExpression>
#include <QStringList>

namespace quillora::PortalShortcutNames {

namespace {

// Key symbol names of the keys whose label is not their name.
struct SymbolName {
    std::uint32_t keyCode;
    const char* name;
};
constexpr SymbolName symbolNames[] = {
    {24, "equal"}, {27, "minus"}, {30, "bracketright"}, {33, "bracketleft"}, {39, "apostrophe"}, {41, "semicolon"},
    {43, "comma"}, {44, "slash"}, {47, "period"},       {42, "backslash"},   {50, "grave"},      {36, "Return"},
    {48, "Tab"},   {49, "space"}, {51, "BackSpace"},    {117, "Delete"},     {123, "Left"},      {124, "Right"},
    {125, "Down"}, {126, "Up"},   {105, "Print"},       {53, "Escape"},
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

std::optional<std::uint32_t> evdevOf(Qt::Key key)
{
    if (key == Qt::Key_Enter)
        return keypadEnterEvdev;
    const std::optional<std::uint32_t> keyCode = KeyCodeTable::keyCodeFromQtKey(key);
    return keyCode ? KeyCodeTable::evdevCode(*keyCode) : std::nullopt;
}

std::optional<Qt::Key> keyOfEvdev(std::uint32_t evdev)
{
    if (evdev == keypadEnterEvdev)
        return Qt::Key_Enter;
    const std::optional<std::uint32_t> keyCode = KeyCodeTable::keyCodeFromEvdev(evdev);
    return keyCode ? KeyCodeTable::qtKey(*keyCode) : std::nullopt;
}

std::optional<QString> keyName(Qt::Key key)
{
    const std::optional<std::uint32_t> keyCode = KeyCodeTable::keyCodeFromQtKey(key);
    if (!keyCode)
        return std::nullopt;
    for (const SymbolName& symbol : symbolNames) {
        if (symbol.keyCode == *keyCode)
            return QString::fromLatin1(symbol.name);
    }
    const std::optional<QString> label = KeyCodeTable::label(*keyCode);
    if (!label)
        return std::nullopt;
    static const QRegularExpression plain(QStringLiteral("^([A-Z0-9]|F[0-9]{1,2})$"));
    if (!plain.match(*label).hasMatch())
        return std::nullopt;
    // Letters are named by their lower-case symbol; digits and function keys as labelled.
    return label->size() == 1 ? label->toLower() : *label;
}

} // namespace

std::optional<QString> shortcutId(QKeyCombination keys)
{
    const std::optional<std::uint32_t> evdev = evdevOf(keys.key());
    if (!evdev)
        return std::nullopt;
    std::uint32_t mask = 0;
    for (const ModifierBit& modifier : idModifierBits)
        if (keys.keyboardModifiers() & modifier.qt)
            mask |= modifier.bit;
    return QStringLiteral("keys-%1-%2").arg(*evdev).arg(mask);
}

std::optional<QKeyCombination> keysOfId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^keys-([0-9]{1,9})-([0-9]{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(id);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<Qt::Key> key = keyOfEvdev(match.captured(1).toUInt());
    if (!key)
        return std::nullopt;
    const std::uint32_t mask = match.captured(2).toUInt();
    Qt::KeyboardModifiers modifiers;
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
