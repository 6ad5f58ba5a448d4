/*
 * Turns pixel colours into relative luminance and contrast ratios, so tests can judge from a
 * rendered image whether a control stands out.
 */
#include "Support/Contrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quillora::test {

double luminance(QColor color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(QColor a, QColor b)
{
    const double first = luminance(a), second = luminance(b);
    // Runs from 1 for equal colours to 1.05 / 0.05 = 21 for black and white, in either order.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

double strongestContrast(const QImage& image, const QRect& area, QColor against)
{
    // The lowest possible ratio, so an empty area yields 1.
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), against));
    return best;
}

void expectCheckBoxReads(const QImage& image, const QRect& box, QColor beside, bool checked)
{
    EXPECT_GE(strongestContrast(image, box, beside), 3.0) << (checked ? "checked" : "unchecked");
    if (checked) {
        // A 16-pixel box keeps its middle 8 pixels, leaving the border out; the fill is sampled
        // near the left edge.
        const int quarter = box.width() / 4;
        EXPECT_GE(strongestContrast(image, box.adjusted(quarter, quarter, -quarter, -quarter),
                                    image.pixelColor(box.topLeft() + QPoint(3, box.height() / 2))),
                  3.0)
            << "the tick on its fill";
    }
}

} // namespace quillora::test
