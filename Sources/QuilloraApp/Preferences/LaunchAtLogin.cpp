#include "Preferences/LaunchAtLogin.h"

#include "Storage/AtomicFile.h"
#include "Support/XdgBaseDirectory.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillora::LaunchAtLogin {

namespace {

// Each missing folder on the way is made 0700 whatever the umask: what runs at login must not
// be open to changes by other users.
bool makePrivateFolders(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat status {};
    const auto make = [&status](const QByteArray& path) {
        return (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST) && ::stat(path.constData(), &status) == 0
               && S_ISDIR(status.st_mode);
    };
    for (qsizetype slash = native.indexOf('/', 1); slash != -1; slash = native.indexOf('/', slash + 1))
        if (!make(native.left(slash)))
            return false;
    if (!make(native))
        return false;
    // An older version left the folder open to writes by all under umask 000: close it.
    if (status.st_uid == ::geteuid() && (status.st_mode & 022) != 0)
        ::chmod(native.constData(), status.st_mode & 07755);
    return true;
}

// The entry's text, also through a link (dotfiles are often linked in), but only from a regular
// file opened without blocking: a FIFO there must not hold up the settings window.
std::optional<QByteArray> readEntry(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    QFile file;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return file.read(1024 * 1024);
}

} // namespace

QString entryPath()
{
    return XdgBaseDirectory::configHome() + QStringLiteral("/autostart/quillora.desktop");
}

bool isEnabled()
{
    const std::optional<QByteArray> entry = readEntry(entryPath());
    if (!entry)
        return false;
    bool inMainGroup = false;
    bool enabled = true;
    for (const QByteArray& raw : entry->split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inMainGroup || equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        // How the desktops switch an entry off without removing it: hidden, or GNOME's own key.
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            enabled = false;
    }
    return enabled;
}

bool setEnabled(bool enabled, const QString& programPath)
{
    const QString path = entryPath();
    if (!enabled)
        return !QFileInfo::exists(path) || QFile::remove(path);
    if (!makePrivateFolders(QFileInfo(path).absolutePath()))
        return false;
    return bool(AtomicFile::write(path, desktopEntry(programPath), AtomicFile::Access::readableByAll));
}

QString quoteExecArgument(const QString& argument)
{
    // Inside double quotes the quote, backtick, dollar sign and backslash take a backslash;
    // the string-value escapes (backslash, newline, tab, return) apply on top of that, and a
    // percent sign is doubled so it is not read as a field code.
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$')
            quoted += QStringLiteral("\\\\") + c;
        else if (c == u'\\')
            quoted += QStringLiteral("\\\\\\\\");
        else if (c == u'\n')
            quoted += QStringLiteral("\\n");
        else if (c == u'\t')
            quoted += QStringLiteral("\\t");
        else if (c == u'\r')
            quoted += QStringLiteral("\\r");
        else if (c == u'%')
            quoted += QStringLiteral("%%");
        else
            quoted += c;
    }
    return u'"' + quoted + u'"';
}

QByteArray desktopEntry(const QString& programPath)
{
    const QString exec = quoteExecArgument(programPath) + u' ' + QLatin1String(autostartArgument);
    return QByteArrayLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Quillora\n")
           + "Exec=" + exec.toUtf8() + "\n"
           + QByteArrayLiteral("Terminal=false\n"
                               "X-GNOME-Autostart-enabled=true\n");
}

} // namespace quillora::LaunchAtLogin
