#pragma once

#include "HotKeys/ShortcutGuideServices.h"
#include "Localization/Wording.h"
#include "Settings/LoginItem.h"
#include "Widgets/ToastKind.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quillora {

// What the settings window does outside the settings object and the library, handed in so that
// tests can stand in for the desktop.
struct SettingsServices : ShortcutGuideServices {
    // Opens the first-run window; empty: the Library section has no onboarding row.
    std::function<void()> onShowOnboarding;
    // The floating toast, for failures the window cannot show in place.
    std::function<void(const Wording& message, ToastKind kind)> showToast;
    LoginItem loginItem;
    // A modal folder chooser starting in `start`; none when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& start)> chooseFolder;
    std::function<QDateTime()> now;

    // This program's: its autostart entry, the desktop's folder dialog, the wall clock and the
    // shortcut guide as given. The caller adds onShowOnboarding and showToast.
    static SettingsServices system(ShortcutGuideServices shortcuts);
};

} // namespace quillora
