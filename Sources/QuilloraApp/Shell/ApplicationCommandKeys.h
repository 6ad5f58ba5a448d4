#pragma once

#include "Shell/StatusMenuModel.h"

#include <Qt>

#include <optional>

namespace quillora {

// The program's commands that answer on every one of its windows: settings (Ctrl+,), open image
// (Ctrl+O), the editor (Ctrl+Shift+E) and quit (Ctrl+Q).
std::optional<StatusMenuCommand> applicationCommandForKey(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace quillora
