#pragma once

#include "Capture/Engine/CaptureWorkflowMode.h"

#include "Actions/GlobalHotKeyAction.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillora {

class AppSettings;

// The top toolbar's capture menu as data: titles (with the shortcut in force) and what each entry
// does, built whenever the menu is shown.
namespace CaptureMenuModel {

enum class Action { capture, separator, timerSubmenu, pasteOnCanvas, pasteAsNew, openFile };

struct Entry {
    Action action;
    QString title;
    std::optional<CaptureWorkflowMode> request;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// The title with " (shortcut)" when the action has a shortcut in force.
QString captureMenuTitle(const QString& title, GlobalHotKeyAction action, const AppSettings& settings);

QList<Entry> entries(const AppSettings& settings);
// The timer submenu: area in 3, 5, 10 s; window in 3, 5 s; screen in 3, 5, 10 s, in groups.
QList<Entry> timerEntries();

} // namespace CaptureMenuModel
} // namespace quillora
