/*
 * Builds the capture menu and its timer submenu as plain lists of entries, with no widgets
 * involved. Capture entries carry a mode to run, while separators, the submenu opener and the
 * editor's commands are told apart by their action alone and have no request. Titles are put
 * together on each call from the localized text and the shortcut then in the settings, so a list
 * kept after a shortcut changes shows the old one.
 */
#include "Editor/Views/CaptureMenuModel.h"

#include "Actions/EditorCommandKeys.h"
#include "Editor/Commands/EditorCommand.h"
#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"

namespace quillora::CaptureMenuModel {

QString captureMenuTitle(const QString& title, GlobalHotKeyAction action, const AppSettings& settings)
{
    const std::optional<HotKeyBinding> binding = settings.binding(action);
    const QString shortcut = binding ? binding->localizedDisplayString() : QString();
    // An action with no binding and a binding with an empty display string both leave the title
    // bare. With a title "Area" and a shortcut shown as "F6" the result is "Area (F6)".
    return shortcut.isEmpty() ? title : title + QStringLiteral(" (") + shortcut + QLatin1Char(')');
}

QList<Entry> entries(const AppSettings& settings)
{
    using K = CaptureWorkflowMode::Kind;
    const auto capture = [&](L10nKey key, GlobalHotKeyAction action, K kind) {
        return Entry{Action::capture, captureMenuTitle(L10n::t(key), action, settings), CaptureWorkflowMode{kind}};
    };
    // The editor's own commands, named with their keys as their tooltips name them.
    const auto command = [](Action action, L10nKey key, const QKeySequence& keys) {
        return Entry{action, EditorCommand::toolTipFor(L10n::t(key), keys), std::nullopt};
    };
    return {
        capture(L10nKey::editorCaptureQuick123, GlobalHotKeyAction::quickCommentArea, K::quickCommentArea),
        capture(L10nKey::editorCaptureArea, GlobalHotKeyAction::captureArea, K::standardArea),
        capture(L10nKey::editorCaptureWindow, GlobalHotKeyAction::captureWindow, K::standardWindow),
        capture(L10nKey::editorCaptureFullscreen, GlobalHotKeyAction::captureFullscreen, K::standardFullscreen),
        capture(L10nKey::editorCaptureScrolling, GlobalHotKeyAction::captureScrolling, K::scrollingCapture),
        capture(L10nKey::editorCaptureRepeatArea, GlobalHotKeyAction::repeatLastArea, K::repeatLastArea),
        {Action::separator, QString(), std::nullopt},
        {Action::timerSubmenu, L10n::t(L10nKey::editorCaptureTimer), std::nullopt},
        {Action::separator, QString(), std::nullopt},
        command(Action::pasteOnCanvas, L10nKey::editorCapturePasteOnCanvas, EditorCommandKeys::pasteOnCanvas),
        command(Action::pasteAsNew, L10nKey::editorCapturePasteAsNew, EditorCommandKeys::pasteAsNew),
        command(Action::openFile, L10nKey::editorCaptureOpenFile, ApplicationCommandKeys::openImage),
    };
}

QList<Entry> timerEntries()
{
    using K = CaptureWorkflowMode::Kind;
    QList<Entry> list;
    const auto group = [&](L10nKey key, K kind, std::initializer_list<int> seconds) {
        // The separator goes in ahead of every group but the first, so none starts or ends the
        // list: 3 + 1 + 2 + 1 + 3 gives 10 entries.
        if (!list.isEmpty())
            list.append({Action::separator, QString(), std::nullopt});
        // One number feeds both the title and the mode, so the delay shown is the delay requested.
        for (int s : seconds)
            list.append({Action::capture, L10n::t(key, {{"seconds", s}}), CaptureWorkflowMode{kind, s}});
    };
    group(L10nKey::menuDelayedArea, K::delayedArea, {3, 5, 10});
    group(L10nKey::menuDelayedWindow, K::delayedWindow, {3, 5});
    group(L10nKey::menuDelayedScreenShort, K::delayedFullscreen, {3, 5, 10});
    return list;
}

} // namespace quillora::CaptureMenuModel
