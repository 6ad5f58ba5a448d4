#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace quillora::test {

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double luminance(QColor color);
double contrast(QColor a, QColor b);

// The strongest contrast any pixel of the area has against the colour.
double strongestContrast(const QImage& image, const QRect& area, QColor against);

} // namespace quillora::test
