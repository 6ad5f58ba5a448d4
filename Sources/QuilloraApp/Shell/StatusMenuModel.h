#pragma once

#include "Localization/AppLanguage.h"
#include "Localization/AppLanguagePreference.h"
#include "System/GlobalHotKeyAction.h"
#include "System/HotKeyBinding.h"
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
    QKeySequence shortcut;
    bool checkable = false;
    bool checked = false;
    int seconds = 0; // the delayed captures' countdown
    QString value; // the theme's raw value or the language preference's storage value
    QList<StatusMenuRow> children;
};

// What the menu shows depends on; read afresh every time it opens.
struct StatusMenuInputs {
    std::function<std::optional<HotKeyBinding>(GlobalHotKeyAction)> binding;
    bool clipboardHasImage = false;
    bool screenAccessGranted = true;
    bool captureCursor = false;
    AppThemeMode theme = AppThemeMode::system;
    AppLanguagePreference languagePreference = AppLanguagePreference::system();
    AppLanguage activeLanguage = AppLanguage::en;
    AppLanguage systemLanguage = AppLanguage::en;
};

namespace StatusMenuModel {

// The text, then three spaces and the shortcut when the action has one.
QString menuTitle(const QString& text, const std::optional<HotKeyBinding>& binding);

QList<StatusMenuRow> rows(const StatusMenuInputs& inputs);

// A delayed capture's seconds as the menu hands them on: below 2 counts as 1.
int countdownSeconds(int tag);

} // namespace StatusMenuModel
} // namespace quillora
