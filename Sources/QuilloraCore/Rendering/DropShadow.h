#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <functional>

namespace quillora {

// A soft shadow under a shape: the shape's coverage, blurred, tinted in `color` and shifted by
// `offset`. Offset and blur are logical points (they scale with the painter); the blur amount
// follows the usual graphics convention of twice the Gaussian's standard deviation.
struct DropShadow {
    QPointF offset;
    double blur = 0;
    QColor color;

    // Paints only the shadow that `shape` casts: `shape` is called with a painter on an alpha mask
    // that carries `painter`'s transform, and must draw the shape as it will be drawn for real
    // (its colours' alpha counts). `logicalBounds` must hold everything the shape paints. The
    // shadow is composited with the painter's opacity, composition mode and clip; only the part
    // that can reach the device is computed.
    void paint(QPainter& painter, const QRectF& logicalBounds, const std::function<void(QPainter&)>& shape) const;
};

} // namespace quillora
