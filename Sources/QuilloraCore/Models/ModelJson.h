#pragma once

#include "Support/Error.h"
#include "Support/Expected.h"
#include "Support/Point.h"
#include "Support/Rect.h"

#include <QJsonValue>
#include <QString>

#include <cstdint>

namespace quillora::ModelJson {

// Error codes of the domain "Quillora.Decoding", after the kinds of decoding failure.
enum class DecodingFailure {
    typeMismatch = 1,  // a value of the wrong form
    keyNotFound = 2,   // a required member is missing
    valueNotFound = 3, // a required member is null
    dataCorrupted = 4, // a malformed identifier, date or Base64 string, or an unknown case name
};

Error decodingError(DecodingFailure failure, const QString& message);
// The same error with "<context>: " in front of its message, so a failure names where it happened.
Error inContext(const QString& context, const Error& error);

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
