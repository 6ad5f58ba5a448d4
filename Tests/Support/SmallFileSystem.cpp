/*
 * Ties a tmpfs mount to an object's lifetime: mount() hands out an object only once the mount has
 * succeeded, and the destructor unmounts it. The mount options are kept because the read-only
 * remount passes them again, with the same size and file limits.
 */
#include "Support/SmallFileSystem.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace quillora::test {

std::unique_ptr<SmallFileSystem> SmallFileSystem::mount(const QString& folder, qint64 bytes)
{
    if (!QDir().mkpath(folder))
        return nullptr;
    // Few files too, so that filling it leaves no room even for an empty one or a folder.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",nr_inodes=256,mode=0700";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        != 0)
        return nullptr;
    return std::unique_ptr<SmallFileSystem>(new SmallFileSystem(folder, options));
}

SmallFileSystem::SmallFileSystem(QString path, QByteArray options)
    : m_path(std::move(path))
    , m_options(std::move(options))
{
}

// MNT_DETACH takes the mount out of the tree at once, even while files on it are open. The folder
// itself stays.
SmallFileSystem::~SmallFileSystem()
{
    ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

bool SmallFileSystem::fill() const
{
    const int fd = ::open(QFile::encodeName(m_path + QStringLiteral("/.filler")).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), std::size_t(block.size())) > 0) {}
    // Read straight after the failed write, before another call can change errno; an error other
    // than a full disk makes fill() return false.
    const bool full = errno == ENOSPC;
    // Whatever a partial block can still take.
    while (::write(fd, block.constData(), 1) > 0) {}
    ::close(fd);
    // Empty files use up the file slots that the data left free. O_EXCL makes each one take a new
    // slot; a name that already exists fails with EEXIST and gives false.
    for (int i = 0; full; ++i) {
        const int file = ::open(QFile::encodeName(m_path + QStringLiteral("/.filler-%1").arg(i)).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (file < 0)
            return errno == ENOSPC;
        ::close(file);
    }
    return full;
}

bool SmallFileSystem::makeReadOnly() const
{
    return ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs",
                   MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, m_options.constData())
           == 0;
}

} // namespace quillora::test
