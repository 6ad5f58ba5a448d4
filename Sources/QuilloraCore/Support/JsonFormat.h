#pragma once

#include "Support/Expected.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

namespace quillora::JsonFormat {

// Pretty-printed, keys sorted (QJsonObject keeps them so), forward slashes escaped. Fails when
// the value holds a NaN or an infinity, which Qt would silently write as null.
Expected<QByteArray> pretty(const QJsonValue& value);
// The same, on one line: the form of JSON kept in the settings.
Expected<QByteArray> compact(const QJsonValue& value);

bool allNumbersFinite(const QJsonValue& value);

// ISO 8601 in UTC with whole seconds and "Z" ("2024-05-01T12:30:00Z"); fractions are dropped.
// Dates beyond the years 1 to 9999 are clamped to them, an invalid date is the epoch's start.
QString formatDate(const QDateTime& date);
// False when the JSON text holds a whole number (no fraction, no exponent) outside signed 64
// bits: Qt reads -9223372036854775809 as -2^63, so strict formats check the text. With a key,
// only numbers standing right under that key ("startNumber": 1) count, the key matched as written,
// without escapes: a field holding a double reads every number, and Qt writes a whole double from
// 2^63 on as such a literal.
bool integersFitIn64Bits(QByteArrayView json, QByteArrayView key = {});
// Accepts exactly yyyy-MM-ddTHH:mm:ss followed by "Z" or an offset ±HH:MM; no fraction.
std::optional<QDateTime> parseDate(const QString& text);
// Drops the milliseconds: what a date is after a write and a read.
QDateTime wholeSeconds(const QDateTime& date);

// Upper-case with dashes, no braces.
QString formatUuid(const QUuid& uuid);
// Accepts exactly 8-4-4-4-12 hexadecimal digits (either case), nothing around them.
std::optional<QUuid> parseUuid(const QString& text);

// Standard alphabet with padding.
QString encodeBase64(const QByteArray& bytes);
// Accepts only padded standard Base64 without white space.
std::optional<QByteArray> decodeBase64(const QString& text);

// An integer-valued JSON number in int range, else none (fractions and huge values refused).
std::optional<int> exactInt(const QJsonValue& value);

} // namespace quillora::JsonFormat
