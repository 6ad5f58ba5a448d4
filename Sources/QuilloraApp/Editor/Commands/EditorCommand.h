#pragma once

#include "Localization/L10nKey.h"

#include <QAction>
#include <QKeySequence>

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

    // The words and tooltip again, in the language now active.
    void retranslate();

    // The symbol a button shows for the command.
    QString symbol() const { return m_symbol; }

    // The words with the first combination of the keys, as the tooltip shows them.
    static QString toolTipFor(const QString& text, const QKeySequence& keys);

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
} // namespace EditorCommandKeys

} // namespace quillora
