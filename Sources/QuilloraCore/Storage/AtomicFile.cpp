#include "Storage/AtomicFile.h"

#include <QSaveFile>

namespace quillora::AtomicFile {

Expected<void> write(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        const Error error{QString::fromLatin1(errorDomain), int(file.error()),
                          QStringLiteral("%1: %2").arg(path, file.errorString())};
        file.cancelWriting();
        return error;
    }
    return {};
}

} // namespace quillora::AtomicFile
