#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace quillora::ViewColors {

// The dimmed text of captions and hints, from the palette the widget draws with.
QColor secondaryText(const QPalette& palette);
// The green of a granted state.
QColor systemGreen();

// The floating panels' dark face (the scrim role) and what stands on it (the on-accent role),
// at an opacity: both appearances draw these panels alike.
QColor scrim(double opacity = 1);
QColor onScrim(double opacity = 1);

// Text colour of a label-like widget (window text and text roles).
void setTextColor(QWidget* widget, const QColor& color);

} // namespace quillora::ViewColors
