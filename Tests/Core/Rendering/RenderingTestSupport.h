/*
 * Builds small test images and measures pixels, so that rendering tests can compare results
 * without image files. The image makers are deterministic, so the same arguments give the same
 * pixels on each run. Canvas ties both halves together: its constructor clears a scaled image,
 * draw paints on it in point coordinates, and at reads a pixel back by the same coordinates. Draw
 * calls add to what is already there, since nothing clears the image between them.
 */
#pragma once

#include "Models/AnnotationDocumentState.h"
#include "Models/AnnotationItem.h"
#include "Models/AnnotationStyle.h"
#include "Support/PngBytes.h"

#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace quillora::test {

inline AnnotationStyle styleWith(ColorRGBA color, double opacity = 1)
{
    AnnotationStyle style(color);
    style.opacity = opacity;
    return style;
}

inline AnnotationItem item(AnnotationKind kind, AnnotationStyle style = AnnotationStyle())
{
    return AnnotationItem(std::move(kind), style);
}

inline QImage filledImage(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Opaque pixels in a fixed pseudo-random pattern: every pixel differs from its neighbours.
inline QImage noiseImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on
            // every platform. The pixel takes the upper 24 bits of the state, and the OR sets
            // alpha to 255.
            state = state * 1664525u + 1013904223u;
            row[x] = 0xFF000000u | (state >> 8);
        }
    }
    return image;
}

// The top left cell is black: with cell 8, pixel (7, 0) gives 0 and (8, 0) gives 1, white. A cell
// of 0 would divide by zero.
inline QImage checkerboardImage(int width, int height, int cell)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, ((x / cell + y / cell) % 2) ? 0xFFFFFFFF : 0xFF000000);
    return image;
}

// The variance of the green channel over `area` (inclusive edges).
inline double greenVariance(const QImage& image, const QRect& area)
{
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const double v = qGreen(image.pixel(x, y));
            sum += v;
            squares += v * v;
            ++n;
        }
    // Mean of squares minus square of the mean: one pixel of 0 and one of 255 give 32512.5 -
    // 16256.25 = 16256.25. An empty area leaves n at 0 and the result is not a number.
    const double mean = sum / n;
    return squares / n - mean * mean;
}

inline bool allOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                return false;
    return true;
}

inline bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// A transparent logical canvas of w x h points at `scale` pixels per point, with a painter set up
// the way the renderers draw.
struct Canvas {
    QImage image;
    // The parameter hides the member of the same name, which matters because image is initialised
    // before the member scale has a value.
    explicit Canvas(int w, int h, double scale = 1, QColor background = Qt::transparent)
        : image(int(w * scale), int(h * scale), QImage::Format_ARGB32_Premultiplied)
        , scale(scale)
    {
        image.fill(background);
    }
    double scale;
    template <typename Draw>
    Canvas& draw(Draw&& draw)
    {
        // The painter is local, so painting has ended when draw returns and the image can be read.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        draw(painter);
        return *this;
    }
    // Truncates to the pixel that holds the point: at scale 2, x = 1.5 reads column 3.
    QRgb at(double x, double y) const { return image.pixel(int(x * scale), int(y * scale)); }
};

} // namespace quillora::test
