#pragma once

#include "Actions/HotKeyBinding.h"
#include "Support/Expected.h"

#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>

namespace quillora {

// A user's replacement for an action's default shortcut: a binding, or none when the user
// removed the shortcut.
struct StoredHotKeyOverride {
    std::optional<HotKeyBinding> binding;

    friend bool operator==(const StoredHotKeyOverride&, const StoredHotKeyOverride&) = default;

    // {"binding": {...}}, or {} without a binding.
    QJsonValue toJson() const;
    // A missing or null "binding" is no binding; any other value must be a binding.
    static Expected<StoredHotKeyOverride> fromJson(const QJsonValue& json);
};

// Overrides by the action's storage key. Entries under keys that name no action are kept and
// written back unchanged.
using HotKeyOverrides = QMap<QString, StoredHotKeyOverride>;

namespace HotKeyOverridesJson {
// One compact JSON object; fails only if the JSON writer does.
Expected<QByteArray> encode(const HotKeyOverrides& overrides);
// Every value must be an override object, else the whole text is unreadable.
Expected<HotKeyOverrides> decode(const QByteArray& json);
} // namespace HotKeyOverridesJson

} // namespace quillora
