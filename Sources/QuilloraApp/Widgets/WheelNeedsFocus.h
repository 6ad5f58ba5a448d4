#pragma once

class QWidget;

namespace quillora::WheelNeedsFocus {

// A wheel over the control changes its value only once the user has given it the focus (by a
// click or Tab); before that the wheel goes on to what holds it, so scrolling a page past a closed
// picker or a slider scrolls the page instead of switching the language on the way.
void install(QWidget& control);

} // namespace quillora::WheelNeedsFocus
