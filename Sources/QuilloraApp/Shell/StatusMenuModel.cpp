/*
 * Turns a snapshot of the program's state into the tray menu's rows, as plain data that
 * StatusMenuBuilder::fill later makes into a QMenu. rows() works from top to bottom, so the order
 * of its list is the order on screen. The helpers above it each set the fields of one kind of row.
 * Rows that share a command are told apart by what they carry: seconds for a delay, value for a
 * theme or language. Nothing is kept between calls, so a changed theme or shortcut shows once
 * rows() runs again with new inputs.
 */
#include "Shell/StatusMenuModel.h"

#include "Actions/KeyNames.h"
#include "Localization/L10n.h"
#include "Shell/ApplicationCommands.h"

namespace quillora::StatusMenuModel {

namespace {

StatusMenuRow separator()
{
    return {StatusMenuRow::Kind::separator};
}

// kind stays at its default, item; keys, seconds and check state also keep their defaults until
// the caller sets them on the returned row.
StatusMenuRow item(QString text, StatusMenuCommand command, QString symbol = {})
{
    StatusMenuRow row;
    row.text = std::move(text);
    row.command = command;
    row.symbol = std::move(symbol);
    return row;
}

// command stays empty: the builder connects no handler to a submenu row and descends into its
// children instead.
StatusMenuRow submenu(QString text, QString symbol, QList<StatusMenuRow> children)
{
    StatusMenuRow row;
    row.kind = StatusMenuRow::Kind::submenu;
    row.text = std::move(text);
    row.symbol = std::move(symbol);
    row.children = std::move(children);
    return row;
}

// The symbol is left empty, so a caller that wants an icon sets it afterwards. value tells apart
// rows with the same command.
StatusMenuRow checkItem(QString text, StatusMenuCommand command, bool checked, QString value = {})
{
    StatusMenuRow row = item(std::move(text), command);
    row.checkable = true;
    row.checked = checked;
    row.value = std::move(value);
    return row;
}

// Three kinds of capture with three delays each, and a separator between the kinds: 9 items and 2
// separators make 11 rows.
QList<StatusMenuRow> delayedRows()
{
    const struct {
        L10nKey key;
        StatusMenuCommand command;
    } groups[] = {
        {L10nKey::menuDelayedArea, StatusMenuCommand::captureDelayedArea},
        {L10nKey::menuDelayedWindow, StatusMenuCommand::captureDelayedWindow},
        {L10nKey::menuDelayedFullscreen, StatusMenuCommand::captureDelayedFullscreen},
    };
    QList<StatusMenuRow> rows;
    for (const auto& group : groups) {
        // Empty just before the first group, so the submenu doesn't open with a separator.
        if (!rows.isEmpty())
            rows.append(separator());
        for (const int seconds : {3, 5, 10}) {
            StatusMenuRow row = item(L10n::t(group.key, {{QStringLiteral("seconds"), seconds}}), group.command);
            // The three delays of a group share one command; without this number the handler could
            // not tell 3 seconds from 10.
            row.seconds = seconds;
            rows.append(row);
        }
    }
    return rows;
}

QList<StatusMenuRow> themeRows(AppThemeMode current)
{
    QList<StatusMenuRow> rows;
    for (const AppThemeMode mode : {AppThemeMode::obsidianDark, AppThemeMode::blushLight, AppThemeMode::system})
        rows.append(checkItem(displayName(mode), StatusMenuCommand::selectTheme, mode == current, rawValue(mode)));
    return rows;
}

// The row that follows the system comes first, named after the system's language, which may differ
// from the active one. The check marks compare the preference, not the language in use: with the
// system preference, the specific row of that same language stays unchecked.
QList<StatusMenuRow> languageRows(const StatusMenuInputs& inputs)
{
    const AppLanguagePreference& preference = inputs.languagePreference;
    QList<StatusMenuRow> rows{
        checkItem(
            L10n::t(L10nKey::languageSystemAuto, {{QStringLiteral("language"), nativeName(inputs.systemLanguage)}}),
            StatusMenuCommand::selectLanguage, preference.isSystem(), AppLanguagePreference::system().storageValue()),
        separator(),
    };
    for (const AppLanguage language : AppLanguages::allCases) {
        const auto specific = AppLanguagePreference::specific(language);
        rows.append(checkItem(nativeName(language) + QStringLiteral(" (") + shortCode(language) + QLatin1Char(')'),
                              StatusMenuCommand::selectLanguage, preference == specific, specific.storageValue()));
    }
    return rows;
}

} // namespace

// An action without a binding shows nothing, even when a trigger is assigned. A trigger of nothing
// but spaces counts as none and falls back to the binding's own keys.
QString shortcutText(const std::optional<HotKeyBinding>& binding, const std::optional<QString>& assignedTrigger)
{
    if (!binding)
        return {};
    if (assignedTrigger && !assignedTrigger->trimmed().isEmpty())
        return assignedTrigger->trimmed();
    return binding->localizedDisplayString();
}

// Rows without a countdown carry 0, which becomes 1, as do negative numbers; 2 and above pass
// unchanged, so 10 stays 10.
int countdownSeconds(int tag)
{
    return tag < 2 ? 1 : tag;
}

QList<StatusMenuRow> rows(const StatusMenuInputs& inputs)
{
    using Command = StatusMenuCommand;
    using Action = GlobalHotKeyAction;
    // For actions with a global hot key. row.shortcut stays empty, so a widget menu shows the keys
    // as text without answering them itself.
    const auto bound = [&](L10nKey key, Action action, Command command, QString symbol) {
        StatusMenuRow row = item(L10n::t(key), command, std::move(symbol));
        // Returns before either callback is asked, so the row has its label and icon but no key
        // hint.
        if (inputs.shortcutsAsCommands)
            return row;
        // Either callback may be unset, and calling an empty std::function throws; a missing one
        // counts as no binding or no trigger.
        const std::optional<HotKeyBinding> binding = inputs.binding ? inputs.binding(action) : std::nullopt;
        const std::optional<QString> assigned = inputs.assignedTrigger ? inputs.assignedTrigger(action) : std::nullopt;
        row.shortcutText = shortcutText(binding, assigned);
        // An assigned trigger is the desktop's own text, not a key sequence of ours, so hintKeys
        // stays empty and the builder puts the text in the label, over D-Bus too. Keys are also
        // left out when the binding yields no combination.
        if (binding && !assigned)
            if (const std::optional<QKeyCombination> keys = binding->grabbedKeys())
                row.hintKeys = QKeySequence(*keys);
        return row;
    };
    // The program's own commands, named by their keys, which also work while the menu is open.
    const auto own = [](L10nKey key, Command command, QString symbol = {}) {
        StatusMenuRow row = item(L10n::t(key), command, std::move(symbol));
        row.shortcut = ApplicationCommands::keys(command);
        row.hintKeys = row.shortcut;
        row.shortcutText = KeyNames::localized(row.shortcut);
        return row;
    };

    StatusMenuRow cursor =
        checkItem(L10n::t(L10nKey::menuCaptureCursor), Command::toggleCaptureCursor, inputs.captureCursor);
    // Set by hand because checkItem takes no symbol; the builder shows it while the row is
    // unchecked and a check mark while checked.
    cursor.symbol = QStringLiteral("cursorarrow");

    QList<StatusMenuRow> rows{
        bound(L10nKey::menuQuickComment, Action::quickCommentArea, Command::captureQuickComment,
              QStringLiteral("1.circle.fill")),
        separator(),
        bound(L10nKey::menuCaptureArea, Action::captureArea, Command::captureArea, QStringLiteral("crop")),
        bound(L10nKey::menuCaptureWindow, Action::captureWindow, Command::captureWindow, QStringLiteral("macwindow")),
        bound(L10nKey::menuCaptureFullscreen, Action::captureFullscreen, Command::captureFullscreen,
              QStringLiteral("rectangle.dashed")),
        bound(L10nKey::menuCaptureScrolling, Action::captureScrolling, Command::captureScrolling,
              QStringLiteral("scroll")),
        bound(L10nKey::menuRepeatLastArea, Action::repeatLastArea, Command::repeatLastArea,
              QStringLiteral("arrow.clockwise")),
        submenu(L10n::t(L10nKey::menuDelayedCapture), QStringLiteral("timer"), delayedRows()),
        cursor,
        separator(),
        bound(L10nKey::menuOpenEditor, Action::openEditor, Command::openEditor,
              QStringLiteral("photo.on.rectangle.angled")),
        bound(inputs.clipboardHasImage ? L10nKey::menuEditFromClipboardActive : L10nKey::menuEditFromClipboard,
              Action::editFromClipboard, Command::editFromClipboard, QStringLiteral("doc.on.clipboard")),
        own(L10nKey::menuOpenImageWithShortcut, Command::openImageFile, QStringLiteral("folder")),
        item(L10n::t(L10nKey::menuCreateDemo), Command::createDemoCapture, QStringLiteral("sparkles")),
        submenu(L10n::t(L10nKey::menuTheme), sfSymbol(inputs.theme), themeRows(inputs.theme)),
        submenu(L10n::t(L10nKey::languageMenuTitle) + QStringLiteral(" (") + shortCode(inputs.activeLanguage)
                    + QLatin1Char(')'),
                QStringLiteral("globe"), languageRows(inputs)),
        separator(),
    };
    // The list so far ends with a separator, so this row brings its own closing one; with access
    // granted both are left out and no two separators meet.
    if (!inputs.screenAccessGranted) {
        rows.append(item(L10n::t(L10nKey::menuGrantScreenAccess), Command::openPermissions));
        rows.append(separator());
    }
    rows.append(own(L10nKey::menuSettings, Command::openSettings));
    rows.append(item(L10n::t(L10nKey::menuOnboarding), Command::showOnboarding));
    rows.append(own(L10nKey::menuQuit, Command::quitApp));
    return rows;
}

} // namespace quillora::StatusMenuModel
