#pragma once

#include <QString>
#include <Qt>

#include <optional>

namespace quillora {

// What the application-wide scale keys do with one key press.
enum class UIScaleKeyAction { pass, zoomCanvasIn, zoomCanvasOut, resetCanvasZoom, zoomInUI, zoomOutUI, resetUI };

struct UIScaleKeyPress {
    std::optional<Qt::Key> keyAtPosition; // what a US layout has where the key sits, when known
    int qtKey = 0;
    Qt::KeyboardModifiers modifiers;
};

// Ctrl with =, + or keypad + enlarges the interface (Shift either way); Ctrl with - or 0 shrinks
// or resets it (not with Shift). Ctrl+Alt with the same keys zooms the editor canvas, only while
// the editor window is active. Everything passes while a shortcut is being recorded.
UIScaleKeyAction uiScaleKeyAction(const UIScaleKeyPress& press, bool editorWindowActive, bool recordingShortcut);

} // namespace quillora
