/*
 * Creates annotation items, converts them to and from JSON and supplies two static helpers for
 * points and segments. The short constructor delegates to the full one after making an id and a
 * time. Reading passes each field through one JsonObjectReader and builds the item only when none
 * has failed. The helpers use no item state; the bounding boxes and hit tests rely on them.
 */
#include "Models/AnnotationItem.h"

#include "Models/JsonObjectReader.h"
#include "Models/ModelJson.h"
#include "Support/JsonFormat.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace quillora {

AnnotationItem::AnnotationItem(QUuid id_, AnnotationKind kind_, AnnotationStyle style_, QDateTime createdAt_)
    : id(id_)
    , kind(std::move(kind_))
    , style(style_)
    , createdAt(std::move(createdAt_))
{
}

AnnotationItem::AnnotationItem(AnnotationKind kind_, AnnotationStyle style_)
    : AnnotationItem(QUuid::createUuid(), std::move(kind_), style_, QDateTime::currentDateTimeUtc())
{
}

std::optional<QString> AnnotationItem::pinComment() const
{
    if (const auto* pin = kind.as<AnnotationKind::NumberedPin>())
        return pin->comment;
    return std::nullopt;
}

Rect AnnotationItem::rectContaining(const QList<Point>& points)
{
    // The list must be known to hold a point before front() is called.
    if (points.isEmpty())
        return Rect();
    // The limits start from the first point, not from zero, which would pull the origin into the
    // result. Points (2,5) and (6,1) give Rect(2, 1, 4, 4).
    double minX = points.front().x, maxX = minX;
    double minY = points.front().y, maxY = minY;
    for (const Point& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Projects the point onto the line through a and b, then clamps the position to the segment. With
// a (0,0), b (10,0) and point (13,4), t is 130 / 100, clamped to 1, so the nearest point is (10,0)
// and the distance 5.
double AnnotationItem::distanceToSegment(Point point, Point a, Point b)
{
    const Point d = b - a;
    // This is the squared length, which is what the projection divides by, so no root is needed.
    const double length = d.x * d.x + d.y * d.y;
    Point nearest = a;
    if (length != 0) {
        const double t = std::clamp(((point.x - a.x) * d.x + (point.y - a.y) * d.y) / length, 0.0, 1.0);
        nearest = a + d * t;
    }
    return std::hypot(point.x - nearest.x, point.y - nearest.y);
}

QJsonValue AnnotationItem::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), JsonFormat::formatUuid(id)},
        {QStringLiteral("kind"), kind.toJson()},
        {QStringLiteral("style"), style.toJson()},
        {QStringLiteral("createdAt"), JsonFormat::formatDate(createdAt)},
    };
}

Expected<AnnotationItem> AnnotationItem::fromJson(const QJsonValue& json)
{
    JsonObjectReader reader(json, QStringLiteral("AnnotationItem"));
    const QString idText = reader.string(QStringLiteral("id"));
    std::optional<QUuid> id;
    // The condition also stores the parsed id. The parse is skipped after a failed read, when
    // idText holds nothing to report on.
    if (!reader.failed() && !(id = JsonFormat::parseUuid(idText)))
        reader.fail(
            Error(ErrorCode::dataCorrupted, QStringLiteral("Attempted to decode UUID from invalid UUID string.")),
            QStringLiteral("id"));
    std::optional<AnnotationKind> kind = reader.value(QStringLiteral("kind"), AnnotationKind::fromJson);
    const std::optional<AnnotationStyle> style = reader.value(QStringLiteral("style"), AnnotationStyle::fromJson);
    const QString dateText = reader.string(QStringLiteral("createdAt"));
    std::optional<QDateTime> createdAt;
    if (!reader.failed() && !(createdAt = JsonFormat::parseDate(dateText)))
        reader.fail(Error(ErrorCode::dataCorrupted, QStringLiteral("Expected date string to be ISO8601-formatted.")),
                    QStringLiteral("createdAt"));
    // The optionals below are dereferenced without a test of their own, so this check must stay
    // ahead of them.
    if (reader.failed())
        return *reader.error();
    return AnnotationItem(*id, std::move(*kind), *style, *createdAt);
}

} // namespace quillora
