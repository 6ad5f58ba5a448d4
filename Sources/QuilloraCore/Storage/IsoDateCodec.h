#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QStringView>

#include <optional>

namespace quillora::IsoDateCodec {

// The index holds two dates per capture, so these run tens of thousands of times when a large
// library opens or is written. They give exactly what JsonFormat::formatDate / parseDate give,
// computing the common UTC form by hand and handing every other form to those functions.

// Appends the date as "yyyy-MM-ddTHH:mm:ssZ" in UTC, the fraction of a second dropped.
void appendDate(QByteArray& out, const QDateTime& date);
// Reads "yyyy-MM-ddTHH:mm:ssZ" or the same with a "±HH:MM" offset; nothing else.
std::optional<QDateTime> parseDate(QStringView text);
// The same for text held as ASCII bytes.
std::optional<QDateTime> parseDate(QByteArrayView ascii);

} // namespace quillora::IsoDateCodec
