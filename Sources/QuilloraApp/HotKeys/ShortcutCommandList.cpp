/*
 * Shows a selectable command with a copy button for each action and reports how the last copy
 * went. The constructor builds the rows from the guide and leaves fonts and the remaining texts to
 * refresh, so the owner has to call refresh before the list reads properly. A click runs copy,
 * which hands the command to the `copyText` callback, keeps the outcome in m_copied and m_failed,
 * and calls refresh to show it.
 */
#include "HotKeys/ShortcutCommandList.h"

#include "Actions/GlobalHotKeyAction.h"
#include "Localization/L10n.h"
#include "Theme/QuilTextStyle.h"
#include "Widgets/BorderedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace quillora {

// The guide's parts are moved into members first, and the loop below reads the member, not the
// emptied parameter.
ShortcutCommandList::ShortcutCommandList(ShortcutGuide guide, bool canOpenSettings,
                                         std::function<bool(const QString&)> copyText, QWidget* parent)
    : QWidget(parent)
    , m_commands(std::move(guide.commands))
    , m_configLine(std::move(guide.configLine))
    , m_copyText(std::move(copyText))
    , m_intro(new QLabel(this))
    , m_copyFailed(new QLabel(this))
    , m_openSettings(new BorderedButton(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_intro->setObjectName(QStringLiteral("shortcutCommandsIntro"));
    m_intro->setWordWrap(true);
    m_intro->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_intro);

    // The action's name above its command, so long names in any language keep the command whole.
    for (const ShortcutCommand& entry : m_commands) {
        const GlobalHotKeyAction action = entry.action;
        // Row holds plain pointers; the widgets belong to this list as their parent.
        Row row{new QLabel(this), new QLabel(entry.command, this), new BorderedButton(this)};
        row.name->setWordWrap(true);
        // The user may copy it by hand, where the clipboard refuses.
        row.command->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // The storage key in the object names tells the rows' widgets apart when they are looked
        // up by name.
        row.command->setObjectName(QStringLiteral("shortcutCommand_") + storageKey(action));
        row.copy->setObjectName(QStringLiteral("copyShortcutCommand_") + storageKey(action));
        auto* block = new QVBoxLayout;
        block->setSpacing(2);
        block->addWidget(row.name);
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(row.command, 1);
        line->addWidget(row.copy);
        block->addLayout(line);
        column->addLayout(block);
        // The map is keyed by action, so the guide is expected to bring one command per action.
        m_rows.emplace(action, row);
        connect(row.copy, &QAbstractButton::clicked, this, [this, action] { copy(action); });
    }

    m_copyFailed->setObjectName(QStringLiteral("shortcutCommandCopyFailed"));
    m_copyFailed->setWordWrap(true);
    m_copyFailed->setVisible(false);
    column->addWidget(m_copyFailed);

    m_openSettings->setObjectName(QStringLiteral("openKeyboardSettingsButton"));
    // Only where the desktop has a program for its keyboard settings: no dead button.
    m_openSettings->setVisible(canOpenSettings);
    column->addWidget(m_openSettings, 0, Qt::AlignLeft);
    connect(m_openSettings, &QAbstractButton::clicked, this, &ShortcutCommandList::openSettingsClicked);
}

// An action without a command, an empty callback and a refusing clipboard all count as a failed
// copy. The order of the tests keeps the end iterator and an empty function from being used.
void ShortcutCommandList::copy(GlobalHotKeyAction action)
{
    const auto found = std::find_if(m_commands.begin(), m_commands.end(),
                                    [action](const ShortcutCommand& entry) { return entry.action == action; });
    const bool copied = found != m_commands.end() && m_copyText && m_copyText(found->command);
    // At most one row reads as copied: after A and then B, A's button returns to its normal text,
    // and a failed copy returns B's as well.
    m_copied.reset();
    if (copied)
        m_copied = action;
    m_failed = !copied;
    // Repeats the scale of the last refresh, which is 1 before the first.
    refresh(m_scale);
}

QString ShortcutCommandList::introText() const
{
    return m_intro->text();
}

// Can be called again for a new scale or language. The copied mark and the failure message survive
// it and change only with the next copy.
void ShortcutCommandList::refresh(double scale)
{
    m_scale = scale;
    const QFont caption = quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale);
    const QFont body = quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, scale);
    const QFont code = quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::monospaced, scale);
    m_intro->setFont(caption);
    // With a config line, the intro carries that line as its example.
    m_intro->setText(m_configLine.isEmpty()
                         ? L10n::t(L10nKey::shortcutCommandIntro)
                         : L10n::t(L10nKey::shortcutCommandIntroConfigFile, {{QStringLiteral("line"), m_configLine}}));
    for (const auto& [action, row] : m_rows) {
        row.name->setFont(body);
        row.name->setText(displayName(action));
        row.command->setFont(code);
        row.copy->setFont(caption);
        // An empty m_copied equals no action, so all buttons then offer to copy.
        row.copy->setText(L10n::t(m_copied == action ? L10nKey::shortcutCommandCopied : L10nKey::shortcutCommandCopy));
    }
    m_copyFailed->setFont(caption);
    m_copyFailed->setText(L10n::t(L10nKey::shortcutCommandCopyFailed));
    m_copyFailed->setVisible(m_failed);
    m_openSettings->setFont(caption);
    m_openSettings->setText(L10n::t(L10nKey::shortcutCommandOpenSettings));
}

} // namespace quillora
