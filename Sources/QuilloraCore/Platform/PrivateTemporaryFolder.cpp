/*
 * Finds or makes a 0700 directory owned by this user, turning to the cache directory when the
 * runtime one is unset, relative or refused.
 */
#include "Platform/PrivateTemporaryFolder.h"

#include "Support/XdgBaseDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace quillora::PrivateTemporaryFolder {

namespace {

// Makes the folder (and missing parents) and checks that it is a real directory owned by this user,
// then narrows it to 0700.
bool ensurePrivateDirectory(const QString& folder)
{
    const QFileInfo info(folder);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    const QByteArray native = QFile::encodeName(folder);
    // An existing path is let through here, so the checks below decide whether it can be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    // lstat does not follow a symbolic link, so a link to a directory fails the directory test.
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    // An existing folder with, say, 0755 is narrowed; if that fails, the folder is refused.
    return (status.st_mode & 0777) == 0700 || ::chmod(native.constData(), 0700) == 0;
}

} // namespace

std::optional<QString> path()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString folder = QDir(runtime).filePath(QStringLiteral("quillora"));
        if (ensurePrivateDirectory(folder))
            return folder;
    }
    const QString folder = XdgBaseDirectory::cacheHome() + QStringLiteral("/Quillora/tmp");
    if (ensurePrivateDirectory(folder))
        return folder;
    return std::nullopt;
}

} // namespace quillora::PrivateTemporaryFolder
