#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QString>

#include <optional>

namespace quillora::KeyNames {

// The key in the active language's words where the catalogue names it (Enter, Tab, Space,
// Backspace, Escape, Print, Delete, as each language's key caps say); none for the others.
std::optional<QString> localizedName(Qt::Key key);

// The key as the active language names it: in words where the catalogue has them, the arrows as
// arrows, the others by their label ("F5", ",", "A").
QString keyName(Qt::Key key);

// The one way the program writes keys for a person to read, in the active language: the
// modifiers in the order Ctrl, Alt, Shift, Super, each followed by "+", then the key
// ("Strg+Umschalt+Z" in German).
QString localized(QKeyCombination keys);
// The same with a key that has no Qt::Key, such as a stored key code the program does not know.
QString localized(Qt::KeyboardModifiers modifiers, const QString& key);
// The first combination of a command's keys, as above; empty for none.
QString localized(const QKeySequence& keys);

} // namespace quillora::KeyNames
