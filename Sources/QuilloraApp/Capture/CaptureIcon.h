#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace quillora {

// The capture panels' symbols, from the shared icon set at their fractional sizes.
QPixmap captureIcon(const QString& symbolName, double size, const QColor& colour);

} // namespace quillora
