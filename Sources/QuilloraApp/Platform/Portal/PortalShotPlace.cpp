/*
 * Decides which files count as a portal's own output and may therefore be deleted. A file must
 * pass the folder and name test first, then the checks on its type, owner, link count and time.
 * The sweep for empty leftovers puts each candidate through the same test, so a matching name
 * alone never gets a file removed.
 */
#include "Platform/Portal/PortalShotPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace quillora::PortalShotPlace {

QList<Place> places()
{
    const QStringList screenshots{QStringLiteral("Screenshot*.png")};
    // GNOME's backend falls back to the home folder where user-dirs.dirs names no Pictures folder.
    QList<Place> result{{QStringLiteral("/tmp"), {QStringLiteral("out.png")}}, {QDir::homePath(), screenshots}};
    QStringList pictures{QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                         QDir::home().filePath(QStringLiteral("Pictures"))};
    // The configured folder is often ~/Pictures itself, which would otherwise be listed twice.
    pictures.removeDuplicates();
    for (const QString& folder : pictures) {
        // QDir takes an empty path as the current directory, which must not become a place.
        if (folder.isEmpty())
            continue;
        result.append({folder, screenshots});
        result.append({QDir(folder).filePath(QStringLiteral("Screenshots")), screenshots});
    }
    return result;
}

namespace {

bool inPlace(const QString& path, const QList<Place>& places)
{
    const QFileInfo file(path);
    // The folder as named, not through links: a link to a place is not that place.
    const QString folder = QDir::cleanPath(file.absolutePath());
    const QString name = file.fileName();
    for (const Place& place : places) {
        if (QDir::cleanPath(place.folder) != folder)
            continue;
        for (const QString& filter : place.nameFilters) {
            // The converted wildcard is anchored at both ends, so "out.png" does not match
            // "out.png.bak".
            const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(filter));
            if (pattern.match(name).hasMatch())
                return true;
        }
    }
    return false;
}

} // namespace

bool madeForRequest(const QString& path, const QDateTime& requestedAt, const QList<Place>& places)
{
    if (!QFileInfo(path).isAbsolute() || !inPlace(path, places))
        return false;
    struct stat st {};
    // lstat describes a symbolic link itself, which then fails the regular file test; the link
    // count rules out files with a second hard link.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()
        || st.st_nlink != 1)
        return false;
    // File times have a coarser grain than the clock: allow a second.
    const QDateTime modified =
        QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
    // A request made at 12:00:05.300 accepts files modified from 12:00:04.300 on.
    return modified >= requestedAt.addSecs(-1);
}

void removeEmptyLeftovers(const QDateTime& requestedAt, const QList<Place>& places)
{
    for (const Place& place : places) {
        // QDir matches name filters without regard to case by default; madeForRequest applies the
        // case-sensitive match afterwards.
        const QFileInfoList files =
            QDir(place.folder).entryInfoList(place.nameFilters, QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& file : files)
            if (file.size() == 0 && madeForRequest(file.filePath(), requestedAt, places))
                QFile::remove(file.filePath());
    }
}

} // namespace quillora::PortalShotPlace
