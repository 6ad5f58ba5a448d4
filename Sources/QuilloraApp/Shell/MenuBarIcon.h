#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace quillora::MenuBarIcon {

// The tray icon: three corner brackets and a dot where the fourth would be, on an 18-unit square.
void draw(QPainter& painter, const QRectF& rect, const QColor& colour);

// The icon in one colour at the sizes trays ask for (16 to 48 pixels).
QIcon icon(const QColor& colour);

} // namespace quillora::MenuBarIcon
