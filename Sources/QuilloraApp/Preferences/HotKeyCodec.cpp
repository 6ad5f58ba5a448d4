/*
 * Translates shortcut overrides between their JSON text and Qt key combinations. Decoding goes
 * from the whole object through each override to its binding, and encoding takes the same path
 * back; an error at any level ends the run and is returned in place of a partial result. What Qt's
 * types cannot carry, such as an unknown key code or extra modifier bits, travels in the binding's
 * remainder, so that reading and writing an untouched shortcut gives back the same numbers.
 */
#include "Preferences/HotKeyCodec.h"

#include "Preferences/StoredKeyCodes.h"
#include "Support/JsonFormat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <cstdint>
#include <optional>

namespace quillora::HotKeyCodec {

namespace {

constexpr std::uint32_t commandMask = 0x100;
constexpr std::uint32_t shiftMask = 0x200;
constexpr std::uint32_t optionMask = 0x800;
constexpr std::uint32_t controlMask = 0x1000;
// Together 0x1B00. Bits outside this mask have no entry in the table below and are kept in the
// remainder.
constexpr std::uint32_t qtModifierBits = commandMask | shiftMask | optionMask | controlMask;

const QString keyCodeKey = QStringLiteral("keyCode");
const QString modifiersKey = QStringLiteral("modifiers");
const QString bindingKey = QStringLiteral("binding");

Error bindingError(const QString& message)
{
    return Error(ErrorCode::invalidHotKeyBinding, message);
}

Error overridesError(const QString& message)
{
    return Error(ErrorCode::invalidHotKeyOverrides, message);
}

std::optional<std::uint32_t> exactUInt32(const QJsonValue& value)
{
    // A missing member arrives here as an undefined value and is refused like any other
    // non-number.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range has to be checked before the cast, since converting a double that does not fit the
    // integer type is undefined behaviour.
    if (!std::isfinite(number) || number < 0 || number > 4294967295.0 || std::floor(number) != number)
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

// The stored mask's bits and the Qt modifier each stands for.
struct ModifierBit {
    std::uint32_t stored;
    Qt::KeyboardModifier qt;
};
// Both directions of the conversion walk this table, so they stay each other's inverse. A modifier
// added here must also join qtModifierBits, or its bit would be kept in the remainder as well.
constexpr ModifierBit modifierBits[] = {
    {commandMask, Qt::MetaModifier},
    {shiftMask, Qt::ShiftModifier},
    {optionMask, Qt::AltModifier},
    {controlMask, Qt::ControlModifier},
};

Qt::KeyboardModifiers qtModifiers(std::uint32_t mask)
{
    Qt::KeyboardModifiers flags;
    for (const ModifierBit& bit : modifierBits)
        if (mask & bit.stored)
            flags |= bit.qt;
    return flags;
}

std::uint32_t modifierMask(Qt::KeyboardModifiers flags)
{
    std::uint32_t mask = 0;
    for (const ModifierBit& bit : modifierBits)
        if (flags & bit.qt)
            mask |= bit.stored;
    return mask;
}

} // namespace

Expected<HotKeyBinding> read(const QJsonValue& json)
{
    if (!json.isObject())
        return bindingError(QStringLiteral("a shortcut must be an object"));
    const QJsonObject object = json.toObject();
    const auto keyCode = exactUInt32(object.value(keyCodeKey));
    const auto modifiers = exactUInt32(object.value(modifiersKey));
    if (!keyCode || !modifiers)
        return bindingError(QStringLiteral("a shortcut needs keyCode and modifiers as unsigned 32-bit integers"));
    const std::optional<Qt::Key> key = StoredKeyCodes::key(*keyCode);
    HotKeyBinding binding{QKeyCombination(qtModifiers(*modifiers), key.value_or(Qt::Key_unknown)), {}};
    // The original code is kept when it has no Qt key, and also when the key found maps back to a
    // different code; otherwise writing would replace the stored code with that other one.
    if (!key || StoredKeyCodes::code(*key) != keyCode)
        binding.remainder.keyCode = *keyCode;
    // A stored 0x700 becomes Meta and Shift (0x300) with 0x400 left over; write joins them again
    // to 0x700.
    binding.remainder.otherModifiers = *modifiers & ~qtModifierBits;
    return binding;
}

Expected<QJsonValue> write(const HotKeyBinding& binding)
{
    const std::optional<std::uint32_t> keyCode =
        binding.remainder.keyCode ? binding.remainder.keyCode : StoredKeyCodes::code(binding.keys.key());
    if (!keyCode)
        return bindingError(QStringLiteral("the key has no stored code"));
    QJsonObject object;
    object.insert(keyCodeKey, double(*keyCode));
    object.insert(modifiersKey,
                  double(modifierMask(binding.keys.keyboardModifiers()) | binding.remainder.otherModifiers));
    return QJsonValue(object);
}

Expected<StoredHotKeyOverride> readOverride(const QJsonValue& json)
{
    if (!json.isObject())
        return overridesError(QStringLiteral("an override must be an object"));
    const QJsonValue value = json.toObject().value(bindingKey);
    // An override without a binding is valid and means a cleared shortcut, which differs from
    // having no override at all. writeOverride produces the same form, an empty object.
    if (value.isUndefined() || value.isNull())
        return StoredHotKeyOverride{};
    auto binding = read(value);
    if (!binding)
        return binding.error();
    return StoredHotKeyOverride{*binding};
}

Expected<QJsonValue> writeOverride(const StoredHotKeyOverride& entry)
{
    QJsonObject object;
    if (entry.binding) {
        auto binding = write(*entry.binding);
        if (!binding)
            return binding.error();
        object.insert(bindingKey, *binding);
    }
    return QJsonValue(object);
}

Expected<QByteArray> encode(const HotKeyOverrides& overrides)
{
    QJsonObject object;
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
        auto entry = writeOverride(it.value());
        if (!entry)
            return entry.error();
        // Entry names are copied unchecked here and in decode, so a name that matches no action
        // survives a load and a save.
        object.insert(it.key(), *entry);
    }
    return JsonFormat::compact(object);
}

Expected<HotKeyOverrides> decode(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return overridesError(QStringLiteral("the overrides must be one JSON object"));
    const QJsonObject object = document.object();
    HotKeyOverrides overrides;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        auto entry = readOverride(it.value());
        // One bad entry fails the whole set, and the overrides gathered so far are dropped.
        if (!entry)
            return entry.error();
        overrides.insert(it.key(), *entry);
    }
    return overrides;
}

} // namespace quillora::HotKeyCodec
