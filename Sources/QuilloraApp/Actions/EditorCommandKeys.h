#pragma once

#include "Actions/ApplicationCommandKeys.h"

#include <QKeySequence>
#include <QList>

namespace quillora {

// The keys of the editor's commands, for the views that name them beside the command's own button
// and for the first-run guide, which names them before the editor is open. Its settings and Open
// keys are the program's own (ApplicationCommandKeys).
namespace EditorCommandKeys {
inline const QKeySequence undo{Qt::CTRL | Qt::Key_Z};
inline const QKeySequence redo{Qt::CTRL | Qt::SHIFT | Qt::Key_Z};
inline const QKeySequence captureTray{Qt::CTRL | Qt::Key_T};
inline const QKeySequence saveAs{Qt::CTRL | Qt::Key_S};
inline const QKeySequence copy{Qt::CTRL | Qt::Key_C};
inline const QKeySequence copyTextOnly{Qt::CTRL | Qt::SHIFT | Qt::Key_C};
inline const QKeySequence selectCanvas{Qt::CTRL | Qt::Key_A};
inline const QKeySequence pasteOnCanvas{Qt::CTRL | Qt::Key_V};
inline const QKeySequence pasteAsNew{Qt::CTRL | Qt::SHIFT | Qt::Key_V};
// The main block's Return and the keypad's Enter alike.
inline const QList<QKeySequence> copyAndClose{QKeySequence(Qt::CTRL | Qt::Key_Return),
                                              QKeySequence(Qt::CTRL | Qt::Key_Enter)};
inline const QKeySequence duplicate{Qt::CTRL | Qt::Key_D};
inline const QList<QKeySequence> deleteSelection{QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)};
inline const QList<QKeySequence> applyCrop{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
inline const QKeySequence cancelCrop{Qt::Key_Escape};
} // namespace EditorCommandKeys

} // namespace quillora
