#pragma once

#include "HotKeys/ShortcutGuide.h"
#include "Localization/Wording.h"
#include "Settings/LoginItem.h"
#include "Widgets/ToastKind.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quillora {

class Clipboard;

// What the settings window does outside the settings object and the library, handed in so that
// tests can stand in for the desktop.
struct SettingsServices {
    // Opens the first-run window; empty: the Library section has no onboarding row.
    std::function<void()> onShowOnboarding;
    // The floating toast, for failures the window cannot show in place.
    std::function<void(const Wording& message, ToastKind kind)> showToast;
    LoginItem loginItem;
    // A modal folder chooser starting in `start`; none when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& start)> chooseFolder;
    std::function<QDateTime()> now;
    // The desktop's keyboard-shortcut settings, when a program for them was found.
    bool canOpenShortcutSettings = false;
    std::function<void()> openShortcutSettings;
    // Recorded keys, or the commands to bind in the desktop's keyboard settings.
    ShortcutGuide shortcutGuide;
    // Reads the guide afresh when the window is built (the desktop's binding answers after
    // launch); none keeps shortcutGuide as given.
    std::function<ShortcutGuide()> readShortcutGuide;
    // Puts a text on the clipboard; false when the clipboard did not take it.
    std::function<bool(const QString& text)> copyText;

    // This program's: its autostart entry, the desktop's folder dialog, the wall clock, the
    // desktop's keyboard settings and the session's clipboard. The caller adds onShowOnboarding
    // and showToast.
    static SettingsServices system(Clipboard& clipboard);
};

} // namespace quillora
