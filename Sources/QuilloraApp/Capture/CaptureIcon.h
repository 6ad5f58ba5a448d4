#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace quillora {

// Stand-in drawings for the symbol names the capture panels use, until the shared icon set
// takes their place.
QPixmap captureIcon(const QString& symbolName, double size, const QColor& colour);

} // namespace quillora
