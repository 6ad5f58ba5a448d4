#include "Editor/Window/WindowKeyRules.h"

namespace quillora::WindowKeyRules {

std::optional<Shortcut> match(int key, Qt::KeyboardModifiers modifiers, const Context& c)
{
    const Qt::KeyboardModifiers m =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool returnKey = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (m == (Qt::ControlModifier | Qt::ShiftModifier))
        return key == Qt::Key_V && !c.textFocus ? std::optional(Shortcut::pasteAsNewCapture) : std::nullopt;
    if (m == Qt::ControlModifier) {
        if (returnKey)
            return Shortcut::copyAndClose;
        switch (key) {
        case Qt::Key_O: return Shortcut::openFile;
        case Qt::Key_A: return !c.textFocus && c.hasImage ? std::optional(Shortcut::selectCanvas) : std::nullopt;
        case Qt::Key_C: return !c.textFocus ? std::optional(Shortcut::copy) : std::nullopt;
        case Qt::Key_V: return !c.textFocus ? std::optional(Shortcut::paste) : std::nullopt;
        default: return std::nullopt;
        }
    }
    if (m == Qt::NoModifier && c.cropActive && !c.textFocus) {
        if (returnKey)
            return Shortcut::applyCrop;
        if (key == Qt::Key_Escape)
            return Shortcut::cancelCrop;
    }
    return std::nullopt;
}

} // namespace quillora::WindowKeyRules
