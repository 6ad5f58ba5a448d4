#pragma once

#include <QDateTime>
#include <QLatin1String>
#include <QString>

namespace quillora::ExportFilenameFormatter {

// The template of new installations and the one a blank template falls back to.
inline constexpr QLatin1String defaultTemplate{"Quillora-{date}-{time}"};

// The longest name format() returns, in UTF-8 bytes: with "." and the longest extension (".heic",
// ".webp") a saved file's name stays within the 255 bytes file systems allow.
inline constexpr int maximumNameBytes = 250;

// Slashes, colons and backslashes become hyphens; white space is trimmed from both ends.
QString sanitize(const QString& text);

// The file name without extension: "{date}" (yyyy-MM-dd), "{time}" (HH-mm-ss, 24 hours) in the
// local time zone and then "{title}" are replaced, exactly and case-sensitively. Never empty, never
// longer than maximumNameBytes: an over-long title is cut on a character boundary.
QString format(const QString& nameTemplate, const QString& title, const QDateTime& date);

} // namespace quillora::ExportFilenameFormatter
