#include "Storage/AtomicFile.h"

#include <QFile>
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

std::optional<QByteArray> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

} // namespace quillora::AtomicFile
