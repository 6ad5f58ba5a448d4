/*
 * Builds one QAction for each command in ApplicationCommands::all and runs the given callback when
 * it is triggered. The list, the row table and m_actions share one index, which ties a command to
 * its text, keys and action. A key press is matched against the actions' shortcuts, and
 * retranslate() refreshes the words.
 */
#include "Shell/ApplicationCommands.h"

#include "Actions/ApplicationCommandKeys.h"
#include "Editor/Commands/EditorCommand.h"
#include "Localization/L10n.h"

#include <QKeyEvent>

#include <algorithm>

namespace quillora {

namespace {

struct Row {
    L10nKey text;
    // A reference: the sequence must outlive the static table.
    const QKeySequence& keys;
};

// In the order of ApplicationCommands::all.
const Row& rowAt(std::size_t index)
{
    static const Row rows[] = {
        {L10nKey::menuSettings, ApplicationCommandKeys::settings},
        {L10nKey::menuOpenImageWithShortcut, ApplicationCommandKeys::openImage},
        {L10nKey::menuOpenEditor, ApplicationCommandKeys::openEditor},
        {L10nKey::menuQuit, ApplicationCommandKeys::quit},
    };
    // Catches a differing count, not a differing order; rows must be kept in step by hand.
    static_assert(std::size(rows) == ApplicationCommands::all.size());
    return rows[index];
}

std::size_t indexOf(StatusMenuCommand command)
{
    // An unlisted command gives all.size(), 4 here, which callers must check before indexing.
    return std::size_t(std::find(ApplicationCommands::all.begin(), ApplicationCommands::all.end(), command)
                       - ApplicationCommands::all.begin());
}

} // namespace

ApplicationCommands::ApplicationCommands(Run run, QObject* parent) : QObject(parent)
{
    for (std::size_t i = 0; i < all.size(); ++i) {
        const StatusMenuCommand command = all[i];
        auto* action = new QAction(this);
        action->setShortcut(rowAt(i).keys);
        connect(action, &QAction::triggered, this, [run, command] { run(command); });
        m_actions[i] = action;
    }
    // Needs every action in place, since it writes to each one.
    retranslate();
}

QKeySequence ApplicationCommands::keys(StatusMenuCommand command)
{
    const std::size_t index = indexOf(command);
    return index < all.size() ? rowAt(index).keys : QKeySequence();
}

QAction* ApplicationCommands::action(StatusMenuCommand command) const
{
    const std::size_t index = indexOf(command);
    return index < m_actions.size() ? m_actions[index] : nullptr;
}

bool ApplicationCommands::trigger(const QKeyEvent& press) const
{
    const Qt::KeyboardModifiers held =
        press.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    // Built from the masked modifiers, so a keypad flag does not spoil the match.
    const QKeySequence pressed(QKeyCombination(held, Qt::Key(press.key())));
    for (QAction* action : m_actions) {
        if (action->shortcut() == pressed) {
            // The first match wins and ends the search.
            action->trigger();
            return true;
        }
    }
    return false;
}

void ApplicationCommands::retranslate()
{
    for (std::size_t i = 0; i < all.size(); ++i) {
        m_actions[i]->setText(L10n::t(rowAt(i).text));
        m_actions[i]->setToolTip(EditorCommand::toolTipFor(m_actions[i]->text(), m_actions[i]->shortcut()));
    }
}

} // namespace quillora
