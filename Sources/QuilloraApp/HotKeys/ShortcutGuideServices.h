#pragma once

#include "HotKeys/ShortcutGuide.h"

#include <QString>

#include <functional>

namespace quillora {

class Clipboard;

// What a window that offers the global shortcuts asks of the desktop, handed in so that tests
// can stand in for it: the settings window and the first-run window alike.
struct ShortcutGuideServices {
    // The desktop's keyboard-shortcut settings, when a program for them was found.
    bool canOpenShortcutSettings = false;
    std::function<void()> openShortcutSettings;
    // Reads the guide: recorded keys, or the commands to bind in the desktop's keyboard settings.
    // A window reads it as it is built and again when the desktop's binding answers, which it
    // does after launch.
    std::function<ShortcutGuide()> shortcutGuide = [] { return ShortcutGuide(); };
    // Puts a text on the clipboard; false when the clipboard did not take it.
    std::function<bool(const QString& text)> copyText;

    // The guide `readGuide` reads, the keyboard-settings program it names now and the session's
    // clipboard.
    static ShortcutGuideServices system(std::function<ShortcutGuide()> readGuide, Clipboard& clipboard);
};

} // namespace quillora
