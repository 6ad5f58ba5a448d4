#include "Storage/SetAside.h"

#include <QFile>

#include <cstdio>

#include <sys/stat.h>

namespace quillora::SetAside {

namespace {

// Also a dangling link counts as taken.
bool taken(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

QString asidePath(const QString& path, const QDateTime& now)
{
    const QString base = path + QStringLiteral(".unreadable-")
                         + now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss")) + QLatin1Char('Z');
    QString candidate = base;
    for (int n = 2; taken(candidate); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

bool moveAside(const QString& path, const QDateTime& now)
{
    // rename() moves a link itself, never what it points to.
    return std::rename(QFile::encodeName(path).constData(), QFile::encodeName(asidePath(path, now)).constData()) == 0;
}

bool copyAside(const QString& path, const QDateTime& now)
{
    return QFile::copy(path, asidePath(path, now));
}

} // namespace quillora::SetAside
