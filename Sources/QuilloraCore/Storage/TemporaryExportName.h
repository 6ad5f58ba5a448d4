#pragma once

#include <QString>
#include <QUuid>

namespace quillora::TemporaryExportName {

// The longest file name Linux file systems take, in bytes.
inline constexpr int maxFileNameBytes = 255;

// "Quillora-<title>-<first six characters of the id text>.png", every "/" and ":" of the title
// made "-". A title too long for a file name is cut at a character boundary so that the whole
// name stays within maxFileNameBytes bytes of UTF-8.
QString fileName(const QString& title, const QUuid& id);

} // namespace quillora::TemporaryExportName
