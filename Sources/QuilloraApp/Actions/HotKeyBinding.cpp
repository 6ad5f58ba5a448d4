#include "Actions/HotKeyBinding.h"

#include "Actions/KeyNames.h"
#include "Platform/KeyCodeTable.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QKeyEvent>

#include <cmath>

namespace quillora {

namespace {

Error decodingError(const QString& message)
{
    return Error(ErrorCode::invalidHotKeyBinding, message);
}

std::optional<std::uint32_t> exactUInt32(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number < 0 || number > 4294967295.0 || std::floor(number) != number)
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

} // namespace

QString HotKeyBinding::localizedDisplayString() const
{
    const std::optional<Qt::Key> key = KeyCodeTable::qtKey(keyCode);
    return KeyNames::localized(qtModifiers(modifiers),
                               key ? KeyNames::keyName(*key) : QStringLiteral("#") + QString::number(keyCode));
}

std::uint32_t HotKeyBinding::modifierMask(Qt::KeyboardModifiers flags)
{
    std::uint32_t mask = 0;
    if (flags & Qt::MetaModifier)
        mask |= commandMask;
    if (flags & Qt::ShiftModifier)
        mask |= shiftMask;
    if (flags & Qt::AltModifier)
        mask |= optionMask;
    if (flags & Qt::ControlModifier)
        mask |= controlMask;
    return mask;
}

Qt::KeyboardModifiers HotKeyBinding::qtModifiers(std::uint32_t mask)
{
    Qt::KeyboardModifiers flags;
    if (mask & commandMask)
        flags |= Qt::MetaModifier;
    if (mask & shiftMask)
        flags |= Qt::ShiftModifier;
    if (mask & optionMask)
        flags |= Qt::AltModifier;
    if (mask & controlMask)
        flags |= Qt::ControlModifier;
    return flags;
}

std::optional<QKeyCombination> HotKeyBinding::keys() const
{
    const std::optional<Qt::Key> key = KeyCodeTable::qtKey(keyCode);
    if (!key)
        return std::nullopt;
    return QKeyCombination(qtModifiers(modifiers), *key);
}

std::optional<HotKeyBinding> HotKeyBinding::from(const QKeyEvent& event)
{
    const auto keyCode = KeyCodeTable::keyCodeFromEvent(event);
    if (!keyCode || KeyCodeTable::isModifierKey(*keyCode))
        return std::nullopt;
    const HotKeyBinding binding{*keyCode, modifierMask(event.modifiers())};
    if (binding.mayBeGlobal())
        return binding;
    return std::nullopt;
}

bool HotKeyBinding::mayBeGlobal() const
{
    return (modifiers & (commandMask | optionMask | controlMask)) != 0 || KeyCodeTable::isStandaloneKey(keyCode);
}

QJsonValue HotKeyBinding::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("keyCode"), double(keyCode));
    object.insert(QStringLiteral("modifiers"), double(modifiers));
    return object;
}

Expected<HotKeyBinding> HotKeyBinding::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return decodingError(QStringLiteral("a shortcut must be an object"));
    const QJsonObject object = json.toObject();
    const auto keyCode = exactUInt32(object.value(QStringLiteral("keyCode")));
    const auto modifiers = exactUInt32(object.value(QStringLiteral("modifiers")));
    if (!keyCode || !modifiers)
        return decodingError(QStringLiteral("a shortcut needs keyCode and modifiers as unsigned 32-bit integers"));
    return HotKeyBinding{*keyCode, *modifiers};
}

std::size_t qHash(const HotKeyBinding& binding, std::size_t seed)
{
    return qHashMulti(seed, binding.keyCode, binding.modifiers);
}

} // namespace quillora
