#pragma once

#include <QKeySequence>

namespace quillora {

// The keys of the program's own commands, which answer on every one of its windows and in the
// tray menu: the one place each is written.
namespace ApplicationCommandKeys {
inline const QKeySequence settings{Qt::CTRL | Qt::Key_Comma};
inline const QKeySequence openImage{Qt::CTRL | Qt::Key_O};
inline const QKeySequence openEditor{Qt::CTRL | Qt::SHIFT | Qt::Key_E};
inline const QKeySequence quit{Qt::CTRL | Qt::Key_Q};
} // namespace ApplicationCommandKeys

} // namespace quillora
