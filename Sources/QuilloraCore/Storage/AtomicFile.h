#pragma once

#include "Support/Expected.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillora::AtomicFile {

// Error domain of file reads and writes; the code is the QFileDevice::FileError.
inline constexpr char errorDomain[] = "Quillora.File";

// Replaces the whole file through a temporary file that takes its name at the end, so readers
// see the old or the new content, never a mixture.
Expected<void> write(const QString& path, const QByteArray& data);

// The whole content of the file; none when it cannot be opened or read to the end.
std::optional<QByteArray> read(const QString& path);

} // namespace quillora::AtomicFile
