/*
 * Supplies each hot key action's storage key, localised name and default shortcut from a single
 * switch. The public functions each build the whole entry and return one field of it, or text made
 * from that field. HotKeyManager uses the raw values as registration identifiers and derives the
 * desktop's shortcut names from the storage keys.
 */
#include "System/GlobalHotKeyAction.h"

#include "Localization/L10n.h"

namespace quillora {

namespace {

struct ActionInfo {
    // Points at a string literal, so it stays valid after the temporary entry it was read from is
    // gone.
    const char* storageKey;
    L10nKey l10nKey;
    std::optional<HotKeyBinding> defaultBinding;
};

constexpr std::uint32_t shiftCommand = HotKeyBinding::shiftMask | HotKeyBinding::commandMask;

// Written out per case: the scrolling capture's catalogue key does not follow the others'
// "hotkey.action." pattern.
ActionInfo info(GlobalHotKeyAction action)
{
    switch (action) {
    case GlobalHotKeyAction::quickCommentArea:
        return {"quickCommentArea", L10nKey::hotkeyActionQuickCommentArea, HotKeyBinding{19, shiftCommand}};
    case GlobalHotKeyAction::captureArea:
        return {"captureArea", L10nKey::hotkeyActionCaptureArea, HotKeyBinding{22, shiftCommand}};
    case GlobalHotKeyAction::captureWindow:
        return {"captureWindow", L10nKey::hotkeyActionCaptureWindow, HotKeyBinding{26, shiftCommand}};
    case GlobalHotKeyAction::captureFullscreen:
        return {"captureFullscreen", L10nKey::hotkeyActionCaptureFullscreen, HotKeyBinding{28, shiftCommand}};
    case GlobalHotKeyAction::captureScrolling:
        return {"captureScrolling", L10nKey::hotkeyActionCaptureScrolling, HotKeyBinding{25, shiftCommand}};
    case GlobalHotKeyAction::repeatLastArea:
        return {"repeatLastArea", L10nKey::hotkeyActionRepeatLastArea, HotKeyBinding{15, shiftCommand}};
    case GlobalHotKeyAction::editFromClipboard:
        // With no default, this action starts without a shortcut and its shortcutDescription is
        // empty.
        return {"editFromClipboard", L10nKey::hotkeyActionEditFromClipboard, std::nullopt};
    case GlobalHotKeyAction::openEditor:
        return {"openEditor", L10nKey::hotkeyActionOpenEditor, HotKeyBinding{14, shiftCommand}};
    }
    // A value that is not an enumerator is undefined behaviour here, so raw numbers must go
    // through globalHotKeyActionFromRawValue first.
    Q_UNREACHABLE();
}

} // namespace

std::optional<GlobalHotKeyAction> globalHotKeyActionFromRawValue(std::uint32_t value)
{
    // Compares with the listed actions instead of casting, so an unknown number gives none.
    for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
        if (rawValue(action) == value)
            return action;
    }
    return std::nullopt;
}

QString storageKey(GlobalHotKeyAction action)
{
    return QString::fromLatin1(info(action).storageKey);
}

std::optional<HotKeyBinding> defaultBinding(GlobalHotKeyAction action)
{
    return info(action).defaultBinding;
}

L10nKey l10nKey(GlobalHotKeyAction action)
{
    return info(action).l10nKey;
}

QString displayName(GlobalHotKeyAction action)
{
    return L10n::t(l10nKey(action));
}

// Describes the default only; a user's override shows in AppSettings::shortcutLabel.
QString shortcutDescription(GlobalHotKeyAction action)
{
    const auto binding = defaultBinding(action);
    return binding ? binding->displayString() : QString();
}

} // namespace quillora
