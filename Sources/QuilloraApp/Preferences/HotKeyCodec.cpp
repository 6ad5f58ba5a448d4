#include "Preferences/HotKeyCodec.h"

#include "Platform/KeyCodeTable.h"

namespace quillora {

namespace {

constexpr std::uint32_t qtModifierBits =
    HotKeyBinding::commandMask | HotKeyBinding::shiftMask | HotKeyBinding::optionMask | HotKeyBinding::controlMask;

} // namespace

Expected<HotKeyCodec> HotKeyCodec::read(const QJsonValue& json)
{
    auto binding = HotKeyBinding::fromJson(json);
    if (!binding)
        return binding.error();
    return from(*binding);
}

Expected<QJsonValue> HotKeyCodec::write() const
{
    auto stored = binding();
    if (!stored)
        return stored.error();
    return stored->toJson();
}

HotKeyCodec HotKeyCodec::from(const HotKeyBinding& binding)
{
    HotKeyCodec codec;
    const std::optional<Qt::Key> key = KeyCodeTable::qtKey(binding.keyCode);
    codec.keys = QKeyCombination(HotKeyBinding::qtModifiers(binding.modifiers), key.value_or(Qt::Key_unknown));
    if (!key || KeyCodeTable::keyCodeFromQtKey(*key) != binding.keyCode)
        codec.remainder.keyCode = binding.keyCode;
    codec.remainder.otherModifiers = binding.modifiers & ~qtModifierBits;
    return codec;
}

Expected<HotKeyBinding> HotKeyCodec::binding() const
{
    const std::optional<std::uint32_t> keyCode =
        remainder.keyCode ? remainder.keyCode : KeyCodeTable::keyCodeFromQtKey(keys.key());
    if (!keyCode)
        return Error(ErrorCode::invalidHotKeyBinding, QStringLiteral("the key has no stored code"));
    return HotKeyBinding{*keyCode, HotKeyBinding::modifierMask(keys.keyboardModifiers()) | remainder.otherModifiers};
}

} // namespace quillora
