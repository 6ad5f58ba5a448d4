#pragma once

#include "Support/Expected.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillora::AtomicFile {

// Error domain of file reads and writes; the code is the QFileDevice::FileError, the message the
// system's own reason ("No space left on device").

// Names of the temporary files write() makes beside the target: ".<name>.tmp-XXXXXX". A crash
// can leave one behind; whoever owns the folder removes them.
inline constexpr char temporaryInfix[] = ".tmp-";
bool isTemporaryName(const QString& fileName);

// Who may read a written file: the library's own files are private; files the user exports
// get the mode any program's new file gets (0666 less the umask); files others must be able to
// read but never change (the login entry) are 0644 whatever the umask.
enum class Access { ownerOnly, userDefault, readableByAll };

// Replaces the whole file: the data go unbuffered into a fresh temporary file beside it (created
// exclusively with the access asked for), which is synced and then renamed over the target, and the folder is synced
// after the rename. Readers see the old or the new content, never a mixture, also after a power cut; every step is
// checked, so a full disk fails the write and leaves the old file as it was. The rename replaces a link at the path
// instead of writing through it.
Expected<void> write(const QString& path, const QByteArray& data, Access access = Access::ownerOnly);

// The whole content of a regular file of at most maxBytes bytes. None when it is missing, a
// link, a FIFO, a device or a folder (opened without following links and without blocking, then
// checked on the open descriptor), larger than maxBytes, or fails to read.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes);

} // namespace quillora::AtomicFile
