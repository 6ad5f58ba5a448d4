#pragma once

#include "Actions/GlobalHotKeyAction.h"
#include "Actions/HotKeyBinding.h"
#include "Localization/AppLanguage.h"
#include "Localization/AppLanguagePreference.h"
#include "Theme/AppThemeMode.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quillora {

// What a row of the tray menu does when chosen.
enum class StatusMenuCommand {
    captureQuickComment,
    captureArea,
    captureWindow,
    captureFullscreen,
    captureScrolling,
    repeatLastArea,
    captureDelayedArea,
    captureDelayedWindow,
    captureDelayedFullscreen,
    toggleCaptureCursor,
    openEditor,
    editFromClipboard,
    openImageFile,
    createDemoCapture,
    selectTheme,
    selectLanguage,
    openPermissions,
    openSettings,
    showOnboarding,
    quitApp,
};

// One row of the tray menu, as data: the widget menu is made from these, tests read them.
struct StatusMenuRow {
    enum class Kind { item, separator, submenu };

    Kind kind = Kind::item;
    QString text;
    std::optional<StatusMenuCommand> command;
    QString symbol; // icon name, empty for none
    // Shown right-aligned in the menu's shortcut column, in the active language's key names.
    QString shortcutText;
    QKeySequence shortcut; // answered while the menu is open
    // The keys the hint names, where they are ours: a menu the desktop draws lays them out itself.
    QKeySequence hintKeys;
    bool checkable = false;
    bool checked = false;
    int seconds = 0; // the delayed captures' countdown
    QString value; // the theme's raw value or the language preference's storage value
    QList<StatusMenuRow> children;
};

// What the menu shows depends on; read afresh every time it opens.
struct StatusMenuInputs {
    std::function<std::optional<HotKeyBinding>(GlobalHotKeyAction)> binding;
    // The trigger the desktop assigned to the action's shortcut, where it chooses one.
    std::function<std::optional<QString>(GlobalHotKeyAction)> assignedTrigger;
    // The desktop binds commands to keys (a Wayland desktop without the shortcuts portal): no keys
    // of ours work, so the global actions show none.
    bool shortcutsAsCommands = false;
    bool clipboardHasImage = false;
    bool screenAccessGranted = true;
    bool captureCursor = false;
    AppThemeMode theme = AppThemeMode::system;
    AppLanguagePreference languagePreference = AppLanguagePreference::system();
    AppLanguage activeLanguage = AppLanguage::en;
    AppLanguage systemLanguage = AppLanguage::en;
};

namespace StatusMenuModel {

// What the shortcut column shows for an action: the trigger the desktop assigned where it
// reports one, else the bound keys; empty without a binding.
QString shortcutText(const std::optional<HotKeyBinding>& binding, const std::optional<QString>& assignedTrigger);

QList<StatusMenuRow> rows(const StatusMenuInputs& inputs);

// A delayed capture's seconds as the menu hands them on: below 2 counts as 1.
int countdownSeconds(int tag);

} // namespace StatusMenuModel
} // namespace quillora
