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

private:
    L10nKey m_text;
    QString m_symbol;
};

} // namespace quillora
