/*
 * Builds the editor's actions, each joining a text key, a symbol, shortcuts and the function it
 * runs. The words and tooltip are derived from the stored key, so retranslate() can rebuild them
 * at any time.
 */
#include "Editor/Commands/EditorCommand.h"

#include "Actions/KeyNames.h"
#include "Localization/L10n.h"

#include <QWidget>

namespace quillora {

EditorCommand::EditorCommand(L10nKey text, const QString& symbol, const QKeySequence& keys, QWidget* owner,
                             std::function<void()> run)
    : EditorCommand(text, symbol, QList<QKeySequence>{keys}, owner, std::move(run))
{
}

EditorCommand::EditorCommand(L10nKey text, const QString& symbol, const QList<QKeySequence>& keys, QWidget* owner,
                             std::function<void()> run)
    : QAction(owner)
    , m_text(text)
    , m_symbol(symbol)
{
    // Set before retranslate(), which reads the first shortcut for the tooltip.
    setShortcuts(keys);
    setShortcutContext(Qt::WindowShortcut);
    retranslate();
    connect(this, &QAction::triggered, this, [run = std::move(run)] { run(); });
    // Qt matches an action's shortcut only through a widget it was added to; being its child is
    // not enough.
    owner->addAction(this);
}

void EditorCommand::retranslate()
{
    setText(L10n::t(m_text));
    setToolTip(toolTipFor(text(), shortcut()));
}

QString EditorCommand::toolTipFor(const QString& text, const QKeySequence& keys)
{
    // Without keys the tooltip is just the words, with no empty brackets.
    if (keys.isEmpty())
        return text;
    return L10n::t(L10nKey::editorCommandWithKeys,
                   {{QStringLiteral("command"), text}, {QStringLiteral("keys"), KeyNames::localized(keys)}});
}

} // namespace quillora
