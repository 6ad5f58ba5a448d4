#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace quillora::PortalShortcutNames {

struct Keys {
    std::uint32_t evdevKeyCode;
    std::uint32_t xModifierMask;
    friend bool operator==(const Keys&, const Keys&) = default;
};

// The id a combination is bound under ("keys-30-65"): the desktop remembers a binding by its id,
// so an unchanged shortcut keeps the trigger the user gave it there.
QString shortcutId(Keys keys);
// The combination of an id of ours; none for any other text.
std::optional<Keys> keysOfId(const QString& id);
// The combination in the freedesktop shortcut notation the portal suggests to the user
// ("SHIFT+LOGO+2", "Print"); none for a key that notation has no name for.
std::optional<QString> preferredTrigger(Keys keys);

} // namespace quillora::PortalShortcutNames
