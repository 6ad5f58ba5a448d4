#pragma once

#include "Models/AnnotationHandle.h"
#include "Models/AnnotationKind.h"
#include "Models/AnnotationStyle.h"
#include "Models/NumberingOptions.h"
#include "Support/Expected.h"
#include "Support/Point.h"
#include "Support/Rect.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace quillora {

// One mark on a capture: its identity, what and where it is, how it looks, when it was made.
struct AnnotationItem {
    // Kept through edits, moves and restyling; a new or duplicated item gets a fresh one.
    QUuid id;
    AnnotationKind kind;
    AnnotationStyle style;
    QDateTime createdAt;

    AnnotationItem(QUuid id, AnnotationKind kind, AnnotationStyle style, QDateTime createdAt);
    // A new item: a fresh random id, created now.
    explicit AnnotationItem(AnnotationKind kind, AnnotationStyle style = AnnotationStyle());

    friend bool operator==(const AnnotationItem&, const AnnotationItem&) = default;

    bool isNumberedPin() const { return kind.is<AnnotationKind::NumberedPin>(); }
    // The comment of a numbered pin (possibly empty); none for every other kind.
    std::optional<QString> pinComment() const;

    // Geometry, in logical points with a top-left origin. A numbered pin's badge grows with a
    // wide label, so pass the pin's label where it is known; none measures "1", as the
    // drawing does.

    // The area the item covers, stroke and label margins included.
    Rect boundingBox(const NumberingOptions& numberingOptions,
                     const std::optional<QString>& pinLabel = std::nullopt) const;
    bool hitTest(Point point, double tolerance, const NumberingOptions& numberingOptions,
                 const std::optional<QString>& pinLabel = std::nullopt) const;
    // The item's edit handles in a fixed order (hitTestHandle returns the first match).
    QList<AnnotationHandlePosition> resizeHandlePositions() const;
    std::optional<AnnotationHandle> hitTestHandle(Point point, double tolerance) const;
    // A copy with the handle dragged to the point; only the kind changes.
    AnnotationItem resized(AnnotationHandle handle, Point to, double minSize) const;
    // A copy moved by the vector; only the kind changes.
    AnnotationItem translated(Point by) const;

    // The smallest rectangle holding every point; the zero rectangle for none.
    static Rect rectContaining(const QList<Point>& points);
    // Distance from point to the segment a-b (to a when the segment is degenerate).
    static double distanceToSegment(Point point, Point a, Point b);

    // {"createdAt","id","kind","style"}: all four written and required.
    QJsonValue toJson() const;
    static Expected<AnnotationItem> fromJson(const QJsonValue& json);
};

} // namespace quillora
