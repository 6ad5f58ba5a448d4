/*
 * Maps a key press to one of four tray commands, or to nothing when the key or its modifiers
 * differ.
 */
#include "Shell/ApplicationCommandKeys.h"

namespace quillora {

std::optional<StatusMenuCommand> applicationCommandForKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Drops other flags, such as the keypad's, then compares exactly: Ctrl+Q quits, Ctrl+Shift+Q
    // matches nothing.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::ControlModifier) {
        switch (qtKey) {
        case Qt::Key_Comma: return StatusMenuCommand::openSettings;
        case Qt::Key_O: return StatusMenuCommand::openImageFile;
        case Qt::Key_Q: return StatusMenuCommand::quitApp;
        default: return std::nullopt;
        }
    }
    if (held == (Qt::ControlModifier | Qt::ShiftModifier) && qtKey == Qt::Key_E)
        return StatusMenuCommand::openEditor;
    return std::nullopt;
}

} // namespace quillora
