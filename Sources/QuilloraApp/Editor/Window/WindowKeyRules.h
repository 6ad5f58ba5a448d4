#pragma once

#include <QKeyCombination>

#include <optional>

class QKeyEvent;

// The editor window's own shortcuts, answered before the canvas or a text field sees the key.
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

struct Context {
    // A text field or text view has the keyboard focus.
    bool textFocus = false;
    bool cropActive = false;
    bool hasImage = false;
};

// The shortcut a key press asks for in this context, or none: the key goes on as usual. Only
// Ctrl, Shift, Alt and Meta count; letters are taken as the layout types them.
std::optional<Shortcut> match(int key, Qt::KeyboardModifiers modifiers, const Context& context);

} // namespace quillora::WindowKeyRules
