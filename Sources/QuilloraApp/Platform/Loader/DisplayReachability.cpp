/*
 * Tests, before Qt starts, whether the display it would use can be reached. problem() works out
 * the platforms Qt would try and goes through them until one answers; only when none does is a
 * message built. X11 is tested by opening an xcb connection and Wayland by connecting to its
 * socket, and either is closed again at once. The arguments and variables come in through
 * Environment, so problem() can be run on made-up values.
 */
#include "Platform/Loader/DisplayReachability.h"

#include <QFile>

#include <xcb/xcb.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillora::DisplayReachability {

namespace {

// The value of a Qt option given as "-name value", "--name value" or "-name=value"; the last wins.
std::optional<QString> optionValue(const QStringList& arguments, const QString& name)
{
    std::optional<QString> value;
    // Index 0 is the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        // With the name "display", "-display=:1" matches the first form; cutting its 8 characters
        // and the equals sign leaves ":1". An option that comes last with no value after it is
        // passed over.
        for (const QString& form : {QLatin1Char('-') + name, QStringLiteral("--") + name}) {
            if (argument == form && i + 1 < arguments.size())
                value = arguments.at(i + 1);
            else if (argument.startsWith(form + QLatin1Char('=')))
                value = argument.mid(form.size() + 1);
        }
    }
    return value;
}

bool x11Answers(const QString& display)
{
    // An empty name counts as no display, where xcb would fall back on DISPLAY.
    if (display.isEmpty())
        return false;
    xcb_connection_t* connection = xcb_connect(QFile::encodeName(display).constData(), nullptr);
    // A failed xcb_connect still returns an object, so only its error state tells. That object has
    // to be released with xcb_disconnect as well.
    const bool answers = connection && xcb_connection_has_error(connection) == 0;
    if (connection)
        xcb_disconnect(connection);
    return answers;
}

bool waylandAnswers(const QString& display, const QString& runtimeDirectory)
{
    if (display.isEmpty())
        return false;
    QString path = display;
    // An absolute path is used as it is. A plain name such as "wayland-0" is looked up in the
    // runtime directory, and without one it cannot be found.
    if (!path.startsWith(QLatin1Char('/'))) {
        if (runtimeDirectory.isEmpty())
            return false;
        path = runtimeDirectory + QLatin1Char('/') + display;
    }
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    // A path as long as sun_path is refused too, since the terminating zero needs the last byte.
    // The zeroed address supplies that byte after the copy below.
    if (native.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A socket file that nothing listens on any more refuses the connection, so this tells more
    // than a test for the file.
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

} // namespace

Environment Environment::current(const QStringList& arguments)
{
    return Environment{arguments, qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
                       qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("XDG_RUNTIME_DIR")};
}

std::optional<QString> problem(const Environment& environment)
{
    // The command line wins over the environment, here and for the X display below.
    const QString platform =
        optionValue(environment.arguments, QStringLiteral("platform")).value_or(environment.platform);
    const QString x11Display =
        optionValue(environment.arguments, QStringLiteral("display")).value_or(environment.x11Display);
    // Qt tries a list of platforms in turn ("wayland;xcb"); without one it starts on X11, or on
    // Wayland in a Wayland session.
    const QStringList candidates = platform.isEmpty() ? QStringList{QStringLiteral("xcb"), QStringLiteral("wayland")}
                                                      : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& candidate : candidates) {
        // Drops the options of a platform, as in "xcb:name=value", which leaves "xcb".
        const QString name = candidate.section(QLatin1Char(':'), 0, 0);
        if (name == QLatin1String("xcb")) {
            if (x11Answers(x11Display))
                return std::nullopt;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            // An explicit Wayland platform connects to wayland-0 when WAYLAND_DISPLAY is unset.
            const QString display = environment.waylandDisplay.isEmpty() && !platform.isEmpty()
                                        ? QStringLiteral("wayland-0")
                                        : environment.waylandDisplay;
            if (waylandAnswers(display, environment.runtimeDirectory))
                return std::nullopt;
        } else {
            // Any other platform counts as reachable and ends the search.
            return std::nullopt;
        }
    }
    if (x11Display.isEmpty() && environment.waylandDisplay.isEmpty())
        return QStringLiteral(
            "no display: neither DISPLAY nor WAYLAND_DISPLAY is set; start it from a desktop session");
    QStringList tried;
    if (!x11Display.isEmpty())
        tried.append(QStringLiteral("the X display \"%1\"").arg(x11Display));
    if (!environment.waylandDisplay.isEmpty())
        tried.append(QStringLiteral("the Wayland display \"%1\"").arg(environment.waylandDisplay));
    return QStringLiteral("cannot reach %1").arg(tried.join(QStringLiteral(" or ")));
}

} // namespace quillora::DisplayReachability
