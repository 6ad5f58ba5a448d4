/*
 * Paints the picture at fixed pixel positions; only the widths of bar and rows follow the
 * requested size. The last row spans 440 to 484, so a lower image cuts rows off.
 */
#include "Support/PageCapture.h"

#include <QPainter>

namespace quillora::test {

QImage pageCapture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(236, 239, 244));
    QPainter p(&image);
    p.fillRect(0, 0, width, 48, qRgb(46, 52, 64));
    for (int i = 0; i < 6; ++i)
        p.fillRect(40, 90 + i * 70, width - 80, 44, i % 2 ? qRgb(255, 255, 255) : qRgb(216, 222, 233));
    p.setPen(qRgb(76, 86, 106));
    p.drawText(60, 118, QStringLiteral("Quarterly report — draft"));
    return image;
}

} // namespace quillora::test
