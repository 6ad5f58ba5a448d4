#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QString>

#include <optional>

namespace quillora::KeyNames {

// The key in the active language's words where the catalogue names it (Enter, Tab, Space,
// Backspace, Escape, Print, Delete, as each language's key caps say); none for the others.
std::optional<QString> localizedName(Qt::Key key);

// A combination as a person reads it in the active language: the modifiers in the order Ctrl,
// Alt, Shift, Super, each followed by "+", then the key ("Strg+Umschalt+Z" in German).
QString localized(QKeyCombination keys);
// The first combination of a command's keys, as above; empty for none.
QString localized(const QKeySequence& keys);

} // namespace quillora::KeyNames
