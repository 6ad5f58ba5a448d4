#pragma once

#include <QKeySequence>
#include <QList>

namespace quillora {

// The keys of the editor's commands, for the views that name them beside the command's own button
// and for the first-run guide and the tray menu, which name them before the editor is open.
namespace EditorCommandKeys {
inline QKeySequence undo()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Z);
}
inline QKeySequence redo()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}
inline QKeySequence captureTray()
{
    return QKeySequence(Qt::CTRL | Qt::Key_T);
}
inline QKeySequence saveAs()
{
    return QKeySequence(Qt::CTRL | Qt::Key_S);
}
inline QKeySequence settings()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Comma);
}
inline QKeySequence copy()
{
    return QKeySequence(Qt::CTRL | Qt::Key_C);
}
inline QKeySequence copyTextOnly()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
}
inline QKeySequence selectCanvas()
{
    return QKeySequence(Qt::CTRL | Qt::Key_A);
}
inline QKeySequence pasteOnCanvas()
{
    return QKeySequence(Qt::CTRL | Qt::Key_V);
}
inline QKeySequence pasteAsNew()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
}
inline QKeySequence openFile()
{
    return QKeySequence(Qt::CTRL | Qt::Key_O);
}
// The main block's Return and the keypad's Enter alike.
inline QList<QKeySequence> copyAndClose()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)};
}
inline QList<QKeySequence> applyCrop()
{
    return {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
}
inline QKeySequence cancelCrop()
{
    return QKeySequence(Qt::Key_Escape);
}
} // namespace EditorCommandKeys

} // namespace quillora
