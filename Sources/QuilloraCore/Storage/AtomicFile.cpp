/*
 * Writes files by filling a temporary neighbour and renaming it over the target, and reads small
 * regular files whole. In write() the order carries the guarantee: the data are synced before the
 * rename and the folder after it. Until the rename succeeds, each failure removes the temporary
 * file and leaves the target alone. The helpers report failure through errno, which has to be
 * saved before any clean-up call can change it.
 */
#include "Storage/AtomicFile.h"

#include <QFile>
#include <QFileDevice>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillora::AtomicFile {

namespace {

Error failure(QFileDevice::FileError code, const QString& path, int error)
{
    return Errors::fileError(code, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

// write() may accept only part of the data, so the loop goes on from where it stopped. On false,
// errno holds the reason.
bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            // A return of 0 sets no errno, yet the caller builds its message from it.
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

// Makes the rename itself durable. File systems that cannot sync a folder say so with EINVAL.
bool syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    // close() may overwrite errno, which the caller reads when this returns false.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

// Fills the template's trailing "XXXXXX" and creates that file exclusively (never through a
// link) with the mode, which the kernel narrows by the umask, as mkostemp does with 0600.
int createTemporary(QByteArray& templ, mode_t mode)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The template is changed in place, so the caller's array names the created file for the later
    // rename or unlink. It must end in six characters that may be overwritten.
    char* suffix = templ.data() + templ.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (int i = 0; i < 6; ++i)
            suffix[i] = letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
        const int fd = ::open(templ.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a name already taken is worth another try; any other error would come back with
        // each new name.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool isTemporaryName(const QString& fileName)
{
    // The random letters include no dot or dash, so the last infix is the one write() added, even
    // if the target's own name contains one. For ".a.tmp-AbCdEf" it sits at 2, and 13 - 2 - 5
    // leaves the six letters. An index of 1 or less would mean an empty name.
    const qsizetype infix = fileName.lastIndexOf(QLatin1String(temporaryInfix));
    return fileName.startsWith(QLatin1Char('.')) && infix > 1
           && fileName.size() - infix - qsizetype(std::strlen(temporaryInfix)) == 6;
}

Expected<void> write(const QString& path, const QByteArray& data, Access access)
{
    const QByteArray target = QFile::encodeName(path);
    const qsizetype slash = target.lastIndexOf('/');
    // "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".". The temporary file must share the
    // target's folder because rename() cannot cross file systems.
    const QByteArray folder = slash > 0 ? target.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    QByteArray name = target.mid(slash + 1);
    // The temporary name must fit the file system's 255 bytes too.
    const qsizetype room = 255 - qsizetype(std::strlen(temporaryInfix)) - 7;
    // 255 - 5 - 7 leaves 243 bytes, the 7 being the leading dot and six letters. Only the
    // temporary name is shortened; the target keeps its own.
    if (name.size() > room)
        name.truncate(room);
    QByteArray temporary = folder + "/." + name + temporaryInfix + "XXXXXX";
    const int fd = createTemporary(temporary, access == Access::userDefault ? 0666 : 0600);
    if (fd < 0)
        return failure(QFileDevice::OpenError, path, errno);
    // Made private and then opened for reading on the descriptor: whatever the umask, no other
    // user could ever open it for writing.
    if (access == Access::readableByAll && ::fchmod(fd, 0644) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        return failure(QFileDevice::PermissionsError, path, error);
    }
    if (!writeAll(fd, data.constData(), std::size_t(data.size())) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        return failure(QFileDevice::WriteError, path, error);
    }
    // Some file systems report a write error only on close. The descriptor is not closed again, as
    // its number may already belong to another file.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failure(QFileDevice::WriteError, path, error);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failure(QFileDevice::RenameError, path, error);
    }
    // The new content is already in place here, so this error means only that the rename may not
    // survive a power cut, not that the old file is still there.
    if (!syncFolder(folder))
        return failure(QFileDevice::WriteError, path, errno);
    return {};
}

std::optional<QByteArray> read(const QString& path, qint64 maxBytes)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray data;
    // One byte more than its size shows a file that changed while being read.
    const qint64 capacity = qint64(status.st_size) + 1;
    data.resize(qsizetype(capacity));
    qint64 total = 0;
    while (total < capacity) {
        const ssize_t got = ::read(fd, data.data() + total, std::size_t(capacity - total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        total += got;
    }
    ::close(fd);
    // For a 10-byte file the buffer holds 11: a file that grew fills it, one that shrank ends
    // early, and both are refused.
    if (total != status.st_size)
        return std::nullopt;
    data.resize(qsizetype(total));
    return data;
}

} // namespace quillora::AtomicFile
