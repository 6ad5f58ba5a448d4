#include "Storage/LibraryFolder.h"

#include "Storage/UuidText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <dirent.h>

namespace quillora {

LibraryFolder::LibraryFolder(QString path) : m_path(std::move(path)) {}

QString LibraryFolder::idText(const QUuid& id)
{
    return QString::fromLatin1(id.toByteArray(QUuid::WithoutBraces).toUpper());
}

QString LibraryFolder::filePath(const QUuid& id, const char* suffix) const
{
    return m_path + QLatin1Char('/') + idText(id) + QLatin1String(suffix);
}

QString LibraryFolder::indexPath() const
{
    return m_path + QStringLiteral("/index.json");
}

QString LibraryFolder::imagePath(const QUuid& id) const
{
    return filePath(id, ".png");
}

QString LibraryFolder::statePath(const QUuid& id) const
{
    return filePath(id, ".json");
}

QString LibraryFolder::thumbnailPath(const QUuid& id) const
{
    return filePath(id, "_thumb.png");
}

bool LibraryFolder::create() const
{
    return QDir().mkpath(m_path);
}

QSet<QUuid> LibraryFolder::idsWithImage() const
{
    QSet<QUuid> ids;
    DIR* dir = ::opendir(QFile::encodeName(m_path).constData());
    if (!dir)
        return ids;
    // "<36-character upper-case id>.png": names written by idText(), nothing else.
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != 40 || !name.endsWith(".png"))
            continue;
        const QByteArrayView text = name.first(36);
        if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'f'; }))
            continue;
        if (const std::optional<QUuid> id = UuidText::parse(text))
            ids.insert(*id);
    }
    ::closedir(dir);
    return ids;
}

void LibraryFolder::removeCaptureFiles(const QUuid& id) const
{
    QFile::remove(imagePath(id));
    QFile::remove(statePath(id));
    QFile::remove(thumbnailPath(id));
}

std::uint64_t LibraryFolder::totalFileBytes() const
{
    std::uint64_t total = 0;
    QDirIterator it(m_path, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const qint64 size = it.fileInfo().size();
        if (size > 0)
            total += std::uint64_t(size);
    }
    return total;
}

} // namespace quillora
