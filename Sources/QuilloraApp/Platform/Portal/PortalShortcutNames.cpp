#include "Platform/Portal/PortalShortcutNames.h"

#include "Platform/GlobalKeyGrabber.h"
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

std::optional<QString> keyName(std::uint32_t evdevKeyCode)
{
    const std::optional<std::uint32_t> keyCode = KeyCodeTable::keyCodeFromEvdev(evdevKeyCode);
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

QString shortcutId(Keys keys)
{
    return QStringLiteral("keys-%1-%2").arg(keys.evdevKeyCode).arg(keys.xModifierMask);
}

std::optional<Keys> keysOfId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^keys-([0-9]{1,9})-([0-9]{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(id);
    if (!match.hasMatch())
        return std::nullopt;
    return Keys{match.captured(1).toUInt(), match.captured(2).toUInt()};
}

std::optional<QString> preferredTrigger(Keys keys)
{
    const std::optional<QString> key = keyName(keys.evdevKeyCode);
    if (!key)
        return std::nullopt;
    QStringList parts;
    if (keys.xModifierMask & XModifier::control)
        parts.append(QStringLiteral("CTRL"));
    if (keys.xModifierMask & XModifier::mod1)
        parts.append(QStringLiteral("ALT"));
    if (keys.xModifierMask & XModifier::shift)
        parts.append(QStringLiteral("SHIFT"));
    if (keys.xModifierMask & XModifier::mod4)
        parts.append(QStringLiteral("LOGO"));
    parts.append(*key);
    return parts.join(QLatin1Char('+'));
}

} // namespace quillora::PortalShortcutNames
