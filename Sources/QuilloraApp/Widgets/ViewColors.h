#pragma once

#include <QColor>

class QWidget;

namespace quillora::ViewColors {

// Text colour of a label-like widget (window text and text roles).
void setTextColor(QWidget* widget, const QColor& color);

} // namespace quillora::ViewColors
