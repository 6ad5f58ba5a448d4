#include "Support/SettingsLocation.h"

#include "Support/XdgBaseFolders.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillora::SettingsLocation {

QString defaultFilePath()
{
    return XdgBaseFolders::configHome() + QStringLiteral("/Quillora/Quillora.conf");
}

bool isUsableFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0)
        return errno == ENOENT;
    // Opened without blocking (a FIFO would wait for a writer) and checked on the descriptor.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    return regular;
}

} // namespace quillora::SettingsLocation
