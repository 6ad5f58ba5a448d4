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
    // Recorded keys, or the commands to bind in the desktop's keyboard settings.
    ShortcutGuide shortcutGuide;
    // Reads the guide afresh when the window is built (the desktop's binding answers after
    // launch); none keeps shortcutGuide as given.
    std::function<ShortcutGuide()> readShortcutGuide;
    // Puts a text on the clipboard; false when the clipboard did not take it.
    std::function<bool(const QString& text)> copyText;

    // As a window is built: the guide read afresh where a reader was given.
    void readGuideAgain()
    {
        if (readShortcutGuide)
            shortcutGuide = readShortcutGuide();
    }

    // The guide `readGuide` reads now and later, the keyboard-settings program it names and the
    // session's clipboard.
    static ShortcutGuideServices system(std::function<ShortcutGuide()> readGuide, Clipboard& clipboard);
};

} // namespace quillora
