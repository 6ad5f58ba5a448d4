/*
 * Decides from text focus, crop and image state alone whether a window command claims its keys
 * ahead of the focused widget.
 */
#include "Editor/Window/WindowKeyRules.h"

namespace quillora::WindowKeyRules {

bool takesKeys(Shortcut shortcut, const Context& c)
{
    switch (shortcut) {
    case Shortcut::copyAndClose:
    case Shortcut::openFile: return true;
    case Shortcut::selectCanvas: return !c.textFocus && c.hasImage;
    case Shortcut::pasteAsNewCapture:
    case Shortcut::copy:
    case Shortcut::paste: return !c.textFocus;
    case Shortcut::applyCrop:
    case Shortcut::cancelCrop: return c.cropActive && !c.textFocus;
    }
    // Reached only for a value that is no enumerator.
    return false;
}

} // namespace quillora::WindowKeyRules
