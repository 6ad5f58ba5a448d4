/*
 * Converts points, rectangles and whole numbers to and from JSON. A rectangle is two nested pairs,
 * so both of its halves go through the same pair reader as a point. The readers check shape and
 * type and return the first error found, leaving it to the caller to add the key.
 */
#include "Models/ModelJson.h"

#include <QJsonArray>
#include <QVariant>

#include <cmath>

namespace quillora::ModelJson {

QJsonValue pointToJson(Point point)
{
    return QJsonArray{point.x, point.y};
}

QJsonValue rectToJson(const Rect& rect)
{
    return QJsonArray{QJsonArray{rect.origin.x, rect.origin.y}, QJsonArray{rect.size.width, rect.size.height}};
}

namespace {

// The word passed as what only names the array in error messages.
Expected<Point> pairFromJson(const QJsonValue& json, const char* what)
{
    if (!json.isArray())
        return Error(ErrorCode::typeMismatch, QStringLiteral("Expected %1 array.").arg(QLatin1String(what)));
    const QJsonArray array = json.toArray();
    // A short array is reported as a missing value, while a wrong element type is a type mismatch.
    if (array.size() < 2)
        return Error(ErrorCode::valueNotFound,
                     QStringLiteral("Expected two numbers in %1 array.").arg(QLatin1String(what)));
    if (!array.at(0).isDouble() || !array.at(1).isDouble())
        return Error(ErrorCode::typeMismatch, QStringLiteral("Expected numbers in %1 array.").arg(QLatin1String(what)));
    return Point(array.at(0).toDouble(), array.at(1).toDouble());
}

} // namespace

Expected<Point> pointFromJson(const QJsonValue& json)
{
    return pairFromJson(json, "a point");
}

Expected<Rect> rectFromJson(const QJsonValue& json)
{
    if (!json.isArray())
        return Error(ErrorCode::typeMismatch, QStringLiteral("Expected a rectangle array."));
    const QJsonArray array = json.toArray();
    if (array.size() < 2)
        return Error(ErrorCode::valueNotFound, QStringLiteral("Expected an origin and a size in a rectangle array."));
    const Expected<Point> origin = pairFromJson(array.at(0), "a point");
    if (!origin)
        return origin.error();
    // The size is read as a point too, with x standing for the width and y for the height: [[1,
    // 2], [30, 40]] has width 30 and height 40.
    const Expected<Point> size = pairFromJson(array.at(1), "a size");
    if (!size)
        return size.error();
    return Rect(origin->x, origin->y, size->x, size->y);
}

Expected<std::int64_t> wholeNumberFromJson(const QJsonValue& json)
{
    if (!json.isDouble())
        return Error(ErrorCode::typeMismatch, QStringLiteral("Expected a whole number."));
    // Qt keeps integer literals that fit 64 bits as integers; anything else arrives as a double.
    const QVariant variant = json.toVariant();
    // Taking the integer directly keeps every digit; a double is exact only up to 2^53, so
    // 9007199254740993 would come back as 9007199254740992.
    if (variant.typeId() == QMetaType::LongLong)
        return std::int64_t(variant.toLongLong());
    const double value = json.toDouble();
    // 2^63 is exactly representable; the valid range is [-2^63, 2^63).
    constexpr double limit = 9223372036854775808.0;
    // The range test must come before the cast, which is undefined for values that do not fit. A
    // value of 1.5 fails because its floor is 1, and 2^63 itself fails because the largest 64-bit
    // integer is one less.
    if (!std::isfinite(value) || value != std::floor(value) || value < -limit || value >= limit)
        return Error(ErrorCode::dataCorrupted, QStringLiteral("Expected a whole number within 64 bits."));
    return std::int64_t(value);
}

} // namespace quillora::ModelJson
