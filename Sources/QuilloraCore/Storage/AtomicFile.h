#pragma once

#include "Support/Expected.h"

#include <QByteArray>
#include <QString>

namespace quillora::AtomicFile {

// Error domain of file reads and writes; the code is the QFileDevice::FileError.
inline constexpr char errorDomain[] = "Quillora.File";

// Replaces the whole file through a temporary file that takes its name at the end, so readers
// see the old or the new content, never a mixture.
Expected<void> write(const QString& path, const QByteArray& data);

} // namespace quillora::AtomicFile
