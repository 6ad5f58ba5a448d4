/*
 * Turns a capture scale into dots per metre and stamps it on an image, either in place or on a
 * view that borrows the pixels.
 */
#include "Rendering/ImageResolution.h"

#include "Support/Numeric.h"

#include <QColorSpace>

namespace quillora::ImageResolution {

namespace {

constexpr double kLogicalDotsPerInch = 96;
constexpr double kMetresPerInch = 0.0254;

int dotsPerMeter(double scale)
{
    // Scale 1 gives 96 / 0.0254 = 3779.5, stored as 3780; scale 2 gives 7559.
    return int(Numeric::roundHalfAwayFromZero(kLogicalDotsPerInch * Numeric::effectiveScale(scale) / kMetresPerInch));
}

} // namespace

void setScale(QImage& image, double scale)
{
    const int dots = dotsPerMeter(scale);
    image.setDotsPerMeterX(dots);
    image.setDotsPerMeterY(dots);
}

QImage viewWithScale(const QImage& image, double scale)
{
    const int dots = dotsPerMeter(scale);
    if (image.isNull() || (image.dotsPerMeterX() == dots && image.dotsPerMeterY() == dots))
        return image;
    // Changing a shared image copies all its pixels; a read-only view over them changes alone.
    QImage view = image.colorCount() > 0
                      ? image
                      : QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    // A view built over raw bits takes over neither colour space nor colour table, so the first is
    // set here and an image with a table was kept whole above.
    view.setColorSpace(image.colorSpace());
    setScale(view, scale);
    return view;
}

} // namespace quillora::ImageResolution
