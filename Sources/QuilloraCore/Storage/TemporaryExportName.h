#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace quillora::TemporaryExportName {

// The longest file name Linux file systems take, in bytes.
inline constexpr int maxFileNameBytes = 255;

// "Quillora-<title>-<first six characters of the id text>.png", every "/" and ":" of the title
// made "-". A title too long for a file name is cut at a character boundary so that the whole
// name stays within maxFileNameBytes bytes of UTF-8.
QString fileName(const QString& title, const QUuid& id);

// Removes our exports (and interrupted writes of them) in the folder that are older than a day:
// the folder lives in memory ($XDG_RUNTIME_DIR), and a drag is long over by then.
void removeStale(const QString& folder, const QDateTime& now);

} // namespace quillora::TemporaryExportName
