#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace quillora::ViewColors {

// The dimmed text of captions and hints, from the palette the widget draws with.
QColor secondaryText(const QPalette& palette);
// The green of a granted state.
QColor systemGreen();

// Text colour of a label-like widget (window text and text roles).
void setTextColor(QWidget* widget, const QColor& color);

} // namespace quillora::ViewColors
