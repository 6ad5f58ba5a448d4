#pragma once

class QWidget;

namespace quillora {

// Whether the widget takes typed text (a line or text field, a spin box): keys pressed while it
// has the focus are its own, not the editor's shortcuts or tool letters.
bool isTextInput(const QWidget* widget);

} // namespace quillora
