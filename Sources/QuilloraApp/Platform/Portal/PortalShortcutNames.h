#pragma once

#include <QKeyCombination>
#include <QString>

#include <optional>

namespace quillora::PortalShortcutNames {

// The id a combination is bound under ("keys-30-65"): the desktop remembers a binding by its id,
// so an unchanged shortcut keeps the trigger the user gave it there. None for a key the program
// does not know.
std::optional<QString> shortcutId(QKeyCombination keys);
// The combination of an id of ours; none for any other text.
std::optional<QKeyCombination> keysOfId(const QString& id);
// The combination in the freedesktop shortcut notation the portal suggests to the user
// ("SHIFT+LOGO+2", "Print"); none for a key that notation has no name for.
std::optional<QString> preferredTrigger(QKeyCombination keys);

} // namespace quillora::PortalShortcutNames
