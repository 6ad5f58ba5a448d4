#pragma once

class QWidget;

namespace quillora {

// The two sizes the editor's bars give their controls.
enum class ControlSize { small, regular };

// Regular from an interface scale of 1.15 up, small below.
ControlSize controlSizeFor(double uiScale);
// Sets the control's font and minimum height for the size (small: 11 px text, 20 px tall;
// regular: 13 px, 24 px) and records it in the "controlSize" property for tests.
void applyControlSize(QWidget& control, ControlSize size);

} // namespace quillora
