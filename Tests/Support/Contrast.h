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

// A check box's square as a picture shows it: the box stands out at 3:1 from the colour beside it
// and, when checked, so does the tick in its middle from its fill.
void expectCheckBoxReads(const QImage& image, const QRect& box, QColor beside, bool checked);

} // namespace quillora::test
