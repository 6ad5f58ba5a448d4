#pragma once

#include "Actions/HotKeyBinding.h"

#include <QMap>
#include <QString>

#include <optional>

namespace quillora {

// A user's replacement for an action's default shortcut: a binding, or none when the user
// removed the shortcut. HotKeyCodec reads and writes its stored form.
struct StoredHotKeyOverride {
    std::optional<HotKeyBinding> binding;

    friend bool operator==(const StoredHotKeyOverride&, const StoredHotKeyOverride&) = default;
};

// Overrides by the action's storage key. Entries under keys that name no action are kept and
// written back unchanged.
using HotKeyOverrides = QMap<QString, StoredHotKeyOverride>;

} // namespace quillora
