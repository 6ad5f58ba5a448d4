/*
 * Converts the user's shortcut overrides to and from one JSON object whose members are named by
 * storage key. Each member is an object too: with a binding it replaces the default, and empty it
 * says the shortcut was removed. HotKeyOverridesJson walks the map, leaves each entry to
 * StoredHotKeyOverride and passes on its errors.
 */
#include "Actions/StoredHotKeyOverride.h"

#include "Support/JsonFormat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace quillora {

namespace {

Error decodingError(const QString& message)
{
    return Error(ErrorCode::invalidHotKeyOverrides, message);
}

const QString bindingKey = QStringLiteral("binding");

} // namespace

QJsonValue StoredHotKeyOverride::toJson() const
{
    QJsonObject object;
    // Without a binding the result is {}, which fromJson() reads back as a removed shortcut.
    if (binding)
        object.insert(bindingKey, binding->toJson());
    return object;
}

Expected<StoredHotKeyOverride> StoredHotKeyOverride::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return decodingError(QStringLiteral("an override must be an object"));
    const QJsonValue value = json.toObject().value(bindingKey);
    // A missing member and an explicit null both mean no binding; other values must parse as one.
    if (value.isUndefined() || value.isNull())
        return StoredHotKeyOverride{};
    auto binding = HotKeyBinding::fromJson(value);
    if (!binding)
        return binding.error();
    return StoredHotKeyOverride{*binding};
}

namespace HotKeyOverridesJson {

Expected<QByteArray> encode(const HotKeyOverrides& overrides)
{
    QJsonObject object;
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        object.insert(it.key(), it.value().toJson());
    return JsonFormat::compact(object);
}

Expected<HotKeyOverrides> decode(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Empty input is a parse error as well: a map without overrides is written as {}, not as
    // nothing.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return decodingError(QStringLiteral("the overrides must be one JSON object"));
    const QJsonObject object = document.object();
    HotKeyOverrides overrides;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        auto entry = StoredHotKeyOverride::fromJson(it.value());
        // One bad entry fails the whole decode, and the entries read before it are not returned.
        if (!entry)
            return entry.error();
        overrides.insert(it.key(), *entry);
    }
    return overrides;
}

} // namespace HotKeyOverridesJson
} // namespace quillora
