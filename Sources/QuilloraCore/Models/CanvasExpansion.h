#pragma once

#include "Models/CanvasExpansionFill.h"
#include "Support/Expected.h"
#include "Support/Rect.h"
#include "Support/Size.h"

#include <QJsonValue>

namespace quillora {

// Margins in points added around the captured image, and how they are painted.
struct CanvasExpansion {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    CanvasExpansionFill fill = CanvasExpansionFill::white;

    // No margins, white: the same as zero().
    CanvasExpansion() = default;
    // Raises each negative (or NaN) margin to 0. The JSON reader bypasses this and keeps values as stored.
    CanvasExpansion(double top, double left, double bottom, double right, CanvasExpansionFill fill);

    static CanvasExpansion zero() { return {}; }

    friend bool operator==(const CanvasExpansion&, const CanvasExpansion&) = default;

    // True when every margin is at most 0.5 points: no margin fill is painted then.
    bool isEmpty() const;
    // The whole canvas in image coordinates for an image of the given logical size.
    Rect expandedRect(Size imageSize) const;

    // All five keys written and required.
    QJsonValue toJson() const;
    static Expected<CanvasExpansion> fromJson(const QJsonValue& json);
};

} // namespace quillora
