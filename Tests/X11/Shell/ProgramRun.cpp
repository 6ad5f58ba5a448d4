/*
 * Runs the Quillora program as a separate process in a private set of folders, and looks at it
 * from outside through its files, its X11 windows, the clipboard and a tray watcher. The processes
 * started for the session share m_environment, copied when each one starts, so the bus must be
 * started before the watcher, and both before a program that should see them. The program's error
 * output gathers in m_errors and is judged when the ProgramRun is destroyed. Most queries run a
 * short-lived tool and parse its output, and the waiting steps poll through waitFor.
 */
#include "ProgramRun.h"

#include "Support/QtWarnings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>

#include <sys/stat.h>

namespace quillora::test {

// Polls until the condition holds, with true for success and false for a timeout. The condition is
// tested before the deadline, so it runs at least once even with a limit of zero. A slow condition
// is not interrupted, so the wait can outlast the limit.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Signals of running processes, such as the one that leads to takeErrors, are delivered
        // here; a plain sleep would hold them back.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

// Starts from the system environment, so DISPLAY and PATH carry over, then redirects the folders a
// program would read or write into m_root.
ProgramRun::ProgramRun() : m_environment(QProcessEnvironment::systemEnvironment())
{
    for (const char* sub : {"home", "config", "data", "cache", "runtime"})
        QDir().mkpath(m_root.filePath(QString::fromLatin1(sub)));
    ::chmod(QFile::encodeName(m_root.filePath(QStringLiteral("runtime"))).constData(), 0700);
    m_environment.insert(QStringLiteral("HOME"), home());
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_root.filePath(QStringLiteral("data")));
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_root.filePath(QStringLiteral("cache")));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root.filePath(QStringLiteral("runtime")));
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    // Every Qt message of the program is marked with its type, so that a warning fails the test.
    m_environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QString::fromLatin1(programMessagePattern));
    // Keeps the processes off the session bus of the user running the tests. startSessionBus puts
    // the address of a private bus in its place.
    m_environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
}

// Stops what still runs in order of dependence: the program, then the watcher, then the bus they
// both talk to. Each gets up to three seconds to end after terminate before it is killed.
ProgramRun::~ProgramRun()
{
    // The program first, asked to quit as a session would, so it leaves no window behind.
    for (QProcess* process : {m_program.get(), &m_watcher, &m_bus}) {
        if (process && process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }
    // Picks up what was written during shutdown and not yet delivered by the signal, so the check
    // below sees the whole output.
    if (m_program)
        takeErrors(*m_program);
    const QStringList unexpected = unexpectedQtMessages(m_errors);
    if (!unexpected.isEmpty())
        ADD_FAILURE() << "the program printed Qt warnings:\n" << unexpected.join(QLatin1Char('\n')).toStdString();
}

// Reading drains the channel, so repeated calls never add the same bytes twice. The output is
// echoed to the test's own stderr as well as kept for the final check.
void ProgramRun::takeErrors(QProcess& process)
{
    const QByteArray bytes = process.readAllStandardError();
    if (bytes.isEmpty())
        return;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    m_errors += QString::fromUtf8(bytes);
}

QString ProgramRun::libraryFolder() const
{
    return m_root.filePath(QStringLiteral("data/Quillora/Library"));
}

bool ProgramRun::startSessionBus()
{
    m_bus.setProcessEnvironment(m_environment);
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(5000))
        return false;
    QByteArray address;
    // The address may arrive in pieces, so it is collected until the newline that ends it;
    // trimmed() then removes that newline.
    if (!waitFor(
            [&] {
                address += m_bus.readAllStandardOutput();
                return address.contains('\n');
            },
            std::chrono::seconds(5)))
        return false;
    // Only processes started after this line get the address, as a running one keeps the
    // environment it was given.
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address.trimmed()));
    return true;
}

bool ProgramRun::startWatcher()
{
    const QString log = m_root.filePath(QStringLiteral("watcher.log"));
    m_watcher.setProcessEnvironment(m_environment);
    m_watcher.start(QCoreApplication::applicationDirPath() + QStringLiteral("/FakeStatusNotifierWatcher"),
                    {QStringLiteral("watch"), log});
    if (!m_watcher.waitForStarted(5000))
        return false;
    // Ready once the name is on the bus.
    return waitFor(
        [&] {
            QProcess ask;
            ask.setProcessEnvironment(m_environment);
            ask.start(QStringLiteral("dbus-send"),
                      {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                       QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                       QStringLiteral("string:org.kde.StatusNotifierWatcher")});
            ask.waitForFinished(3000);
            return ask.readAllStandardOutput().contains("true");
        },
        std::chrono::seconds(5));
}

// Has to run before the program starts if it is to find the setting at startup. The folder lies
// under the XDG_CONFIG_HOME set in the constructor.
void ProgramRun::markOnboardingCompleted()
{
    const QString folder = m_root.filePath(QStringLiteral("config/Quillora"));
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/Quillora.conf"));
    if (file.open(QIODevice::Append))
        file.write("[General]\nquillora.hasCompletedOnboarding=true\n");
}

// The caller owns the process. Unless readErrors is set, its output handler refers to this
// ProgramRun, which must therefore outlive it. A failed start still returns a process, one that is
// not running, so the caller has to check its state.
std::unique_ptr<QProcess> ProgramRun::launch(const QStringList& arguments, const QString& workingDirectory,
                                             bool readErrors, const QStringList& wrapper)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(m_environment);
    // Errors the test does not read itself are passed on to ours and looked through for warnings.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    if (!readErrors)
        QObject::connect(process.get(), &QProcess::readyReadStandardError, process.get(),
                         [this, raw = process.get()] { takeErrors(*raw); });
    if (!workingDirectory.isEmpty())
        process->setWorkingDirectory(workingDirectory);
    if (wrapper.isEmpty())
        process->start(QStringLiteral(QUILLORA_PROGRAM), arguments);
    else
        process->start(wrapper.first(), wrapper.mid(1) + QStringList{QStringLiteral(QUILLORA_PROGRAM)} + arguments);
    process->waitForStarted(5000);
    return process;
}

bool ProgramRun::startProgram(const QStringList& arguments, const QStringList& wrapper)
{
    m_program = launch(arguments, {}, false, wrapper);
    return m_program->state() == QProcess::Running;
}

// Needs startWatcher first, which hands the watcher this log path. The log is read afresh each
// round and the last "registered " line wins; the prefix is 11 characters long, hence mid(11). A
// timeout gives an empty string.
QString ProgramRun::waitForTrayItem(std::chrono::milliseconds limit)
{
    QString item;
    waitFor(
        [&] {
            QFile log(m_root.filePath(QStringLiteral("watcher.log")));
            if (!log.open(QIODevice::ReadOnly))
                return false;
            for (const QByteArray& line : log.readAll().split('\n'))
                if (line.startsWith("registered "))
                    item = QString::fromUtf8(line.mid(11));
            return !item.isEmpty();
        },
        limit);
    return item;
}

// Asks the helper in its "menu" mode and returns one entry per non-empty output line. A non-empty
// click is passed as a further argument.
QStringList ProgramRun::menuRows(const QString& item, const QString& click)
{
    QProcess tool;
    tool.setProcessEnvironment(m_environment);
    QStringList arguments{QStringLiteral("menu"), item};
    if (!click.isEmpty())
        arguments.append(click);
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/FakeStatusNotifierWatcher"), arguments);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Accepts either a bare array or an object holding the array under "items". A missing or
// unparsable index gives an empty array, just like an empty library.
QJsonArray ProgramRun::libraryEntries() const
{
    QFile index(libraryFolder() + QStringLiteral("/index.json"));
    if (!index.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(index.readAll());
    return document.isArray() ? document.array() : document.object().value(QStringLiteral("items")).toArray();
}

int ProgramRun::libraryCount() const
{
    return int(libraryEntries().size());
}

QImage ProgramRun::clipboardPng()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-o")});
    xclip.waitForFinished(5000);
    return QImage::fromData(xclip.readAllStandardOutput(), "PNG");
}

// The pattern is anchored at both ends, so a longer title containing this one does not match. For
// example, "a.b–c" becomes "^a\.b.+c$". Titles that differ only in their non-ASCII runs cannot be
// told apart.
QString ProgramRun::windowNamed(const QString& title)
{
    // xdotool matches bytes under the C locale, where a dash of several bytes is no one character:
    // any run of characters beyond ASCII matches as ".+".
    QString pattern = QStringLiteral("^");
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title.at(i).unicode() < 128) {
            pattern += QRegularExpression::escape(title.mid(i, 1));
            continue;
        }
        pattern += QStringLiteral(".+");
        while (i + 1 < title.size() && title.at(i + 1).unicode() >= 128)
            ++i;
    }
    pattern += QLatin1Char('$');
    return windowMatching(pattern);
}

// Returns the first id xdotool prints, or an empty string when no visible window matches.
QString ProgramRun::windowMatching(const QString& pattern)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
}

// Parses KEY=value lines, so "WIDTH=800" yields 800. Moving keeps the size and resizing keeps the
// corner, so the order of the lines does not matter. Without usable output the rectangle stays
// empty.
QRect ProgramRun::windowGeometry(const QString& window)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    process.waitForFinished(5000);
    QRect frame;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("X=")))
            frame.moveLeft(value.toInt());
        else if (line.startsWith(QLatin1String("Y=")))
            frame.moveTop(value.toInt());
        else if (line.startsWith(QLatin1String("WIDTH=")))
            frame.setWidth(value.toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            frame.setHeight(value.toInt());
    }
    return frame;
}

QString ProgramRun::settingsFileText() const
{
    QFile file(m_root.filePath(QStringLiteral("config/Quillora/Quillora.conf")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns the path it was given, so the call can stand directly where a file name is expected.
QString png(const QString& path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

// Recognises the panel by size alone among the visible windows of class "quillora": one must
// measure exactly 1920 by 1080, so the result depends on a screen of that size.
bool selectionPanelShown()
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--class"), QStringLiteral("quillora")});
    search.waitForFinished(5000);
    for (const QString& window : QString::fromUtf8(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        if (ProgramRun::windowGeometry(window).size() == QSize(1920, 1080))
            return true;
    return false;
}

} // namespace quillora::test
