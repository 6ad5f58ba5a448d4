#pragma once

#include <optional>

// The editor window's own commands, and when each takes its keys before the widget with the focus.
namespace quillora::WindowKeyRules {

enum class Shortcut {
    pasteAsNewCapture, // Ctrl+Shift+V
    copyAndClose, // Ctrl+Return, Ctrl+Enter (also while typing)
    openFile, // Ctrl+O
    selectCanvas, // Ctrl+A
    copy, // Ctrl+C
    paste, // Ctrl+V
    applyCrop, // Return, Enter while cropping
    cancelCrop, // Escape while cropping
};

inline constexpr Shortcut allShortcuts[] = {
    Shortcut::pasteAsNewCapture, Shortcut::copyAndClose, Shortcut::openFile,
    Shortcut::selectCanvas,      Shortcut::copy,         Shortcut::paste,
    Shortcut::applyCrop,         Shortcut::cancelCrop,
};

struct Context {
    // A text field or text view has the keyboard focus.
    bool textFocus = false;
    bool cropActive = false;
    bool hasImage = false;
};

// Whether the command takes its keys in this context; when it does not, they go on to the
// widget with the focus as usual.
bool takesKeys(Shortcut shortcut, const Context& context);

} // namespace quillora::WindowKeyRules
