#pragma once

#include "Localization/L10nKey.h"

#include <QAction>
#include <QKeySequence>
#include <QList>

#include <functional>

namespace quillora {

// One command of the editor window: its words, its symbol and its keys, in one place. The tooltip
// is built from the words and the keys in the active language's key names ("Rückgängig
// (Strg+Z)"), so that no text spells a shortcut out. Added to a widget, the keys work anywhere
// in that widget's window while it is shown.
class EditorCommand final : public QAction {
    Q_OBJECT

public:
    EditorCommand(L10nKey text, const QString& symbol, const QKeySequence& keys, QWidget* owner,
                  std::function<void()> run);
    // A command several keys run; the first names it in the tooltip.
    EditorCommand(L10nKey text, const QString& symbol, const QList<QKeySequence>& keys, QWidget* owner,
                  std::function<void()> run);

    // The words and tooltip again, in the language now active.
    void retranslate();

    // The symbol a button shows for the command.
    QString symbol() const { return m_symbol; }

    // The words with the first combination of the keys, as the tooltip shows them.
    static QString toolTipFor(const QString& text, const QKeySequence& keys);
    // The first combination of the keys in the active language's key names ("Strg+C").
    static QString keysText(const QKeySequence& keys);

private:
    L10nKey m_text;
    QString m_symbol;
};

// The keys of the editor's commands, for the views that name them beside the command's own button.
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
