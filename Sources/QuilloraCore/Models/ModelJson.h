#pragma once

#include "Support/Error.h"
#include "Support/Expected.h"
#include "Support/Point.h"
#include "Support/Rect.h"

#include <QJsonValue>
#include <QString>

#include <cstdint>

namespace quillora::ModelJson {

// A point is [x, y]; a rectangle [[x, y], [width, height]].
QJsonValue pointToJson(Point point);
QJsonValue rectToJson(const Rect& rect);
// At least two numbers (further elements are ignored).
Expected<Point> pointFromJson(const QJsonValue& json);
// At least two arrays of at least two numbers each (further elements are ignored).
Expected<Rect> rectFromJson(const QJsonValue& json);
// An integral number within signed 64 bits; fractions fail.
Expected<std::int64_t> wholeNumberFromJson(const QJsonValue& json);

} // namespace quillora::ModelJson
