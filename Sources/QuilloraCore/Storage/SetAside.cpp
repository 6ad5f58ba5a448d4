#include "Storage/SetAside.h"

#include <QFile>

namespace quillora::SetAside {

QString asidePath(const QString& path, const QDateTime& now)
{
    const QString base = path + QStringLiteral(".unreadable-")
                         + now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss")) + QLatin1Char('Z');
    QString candidate = base;
    for (int n = 2; QFile::exists(candidate); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

bool moveAside(const QString& path, const QDateTime& now)
{
    return QFile::rename(path, asidePath(path, now));
}

bool copyAside(const QString& path, const QDateTime& now)
{
    return QFile::copy(path, asidePath(path, now));
}

} // namespace quillora::SetAside
