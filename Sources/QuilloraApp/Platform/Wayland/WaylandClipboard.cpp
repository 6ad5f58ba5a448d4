#include "Platform/Wayland/WaylandClipboard.h"

#include "Platform/PrivateTemporaryFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace quillora {

namespace {

// What the current selection holds of the type, read by another program (wl-paste); none when
// it could not be read. While Qt's data source is the one asked, this thread's event loop turns
// (user input left for later) so that Qt can send the bytes. wl-paste writes into a private file,
// not a pipe to us: Qt writes the whole item at once, and a pipe full on both sides would hold
// Qt and wl-paste waiting for each other.
std::optional<QByteArray> readBack(const QString& wlCopy, const QString& type, bool servedByQt)
{
    const std::optional<QString> folder = PrivateTemporaryFolder::path();
    if (!folder)
        return std::nullopt;
    QTemporaryFile output(*folder + QStringLiteral("/read-XXXXXX"));
    if (!output.open())
        return std::nullopt;
    QProcess paste;
    paste.setStandardOutputFile(output.fileName());
    paste.setStandardErrorFile(QProcess::nullDevice());
    // wl-paste sits beside wl-copy.
    QString program = wlCopy;
    program.replace(QStringLiteral("wl-copy"), QStringLiteral("wl-paste"));
    paste.start(program, {QStringLiteral("--no-newline"), QStringLiteral("--type"), type});
    if (!paste.waitForStarted(WaylandClipboard::timeoutMs))
        return std::nullopt;
    const QDeadlineTimer deadline(WaylandClipboard::timeoutMs);
    while (paste.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        if (servedByQt) {
            paste.waitForFinished(10);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        } else {
            paste.waitForFinished(int(deadline.remainingTime()));
        }
    }
    if (paste.state() != QProcess::NotRunning) {
        paste.kill();
        paste.waitForFinished(1000);
        return std::nullopt;
    }
    if (paste.exitStatus() != QProcess::NormalExit || paste.exitCode() != 0)
        return std::nullopt;
    return output.readAll();
}

// The one type wl-copy offers and a read back compares: the picture when there is one, else
// text, else the first flavour; none for an empty item.
const std::pair<QString, QByteArray>* chosenFlavour(const ClipboardItem& item)
{
    for (const QString& preferred : {QStringLiteral("image/png"), QStringLiteral("text/plain")})
        for (const auto& flavour : item.flavours)
            if (flavour.first == preferred)
                return &flavour;
    return item.flavours.empty() ? nullptr : &item.flavours.front();
}

// Whether the process still runs. A detached one is no child of ours, and a container's first
// process may leave it a zombie once it ended: that counts as ended.
bool running(qint64 pid)
{
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) state ...": the name may hold spaces and brackets, the state follows the last ')'.
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end < 0 || end + 2 >= line.size() || line.at(end + 2) != 'Z';
}

} // namespace

WaylandClipboard::WaylandClipboard(Clipboard& qt, bool dataControl, std::function<bool()> focused, QString wlCopy)
    : m_qt(qt)
    , m_dataControl(dataControl)
    , m_focused(focused ? std::move(focused) : [] { return QGuiApplication::focusWindow() != nullptr; })
    , m_wlCopy(std::move(wlCopy))
{
}

bool WaylandClipboard::write(const ClipboardItem& item)
{
    // A wl-copy of ours still serving the same bytes would read back for a selection of Qt's the
    // compositor ignored.
    const bool focused = m_focused();
    if (focused && running(m_server)) {
        ::kill(static_cast<pid_t>(m_server), SIGTERM);
    }
    if (focused && m_qt.write(item)) {
        // Qt says it took the selection even when the compositor ignored the request (it accepts
        // one only after input to a window of ours): where data-control lets another program
        // read the selection, the copy counts once it reads back, else it goes through wl-copy.
        const std::pair<QString, QByteArray>* chosen = chosenFlavour(item);
        if (!m_dataControl || (chosen != nullptr && readBack(m_wlCopy, chosen->first, true) == chosen->second)) {
            m_route = Route::qt;
            return true;
        }
    }
    if (!m_dataControl) {
        return false;
    }
    return writeThroughDataControl(item);
}

bool WaylandClipboard::holdsOwnWrite() const
{
    switch (m_route) {
    case Route::qt: return m_qt.holdsOwnWrite();
    case Route::dataControl: return running(m_server);
    case Route::none: break;
    }
    return false;
}

bool WaylandClipboard::writeThroughDataControl(const ClipboardItem& item)
{
    const std::pair<QString, QByteArray>* chosen = chosenFlavour(item);
    if (chosen == nullptr) {
        return false;
    }
    // wl-copy reads the bytes from a file of ours (mode 0600 in the private folder), gone once it
    // serves them, and runs detached: it serves the selection until another replaces it, then
    // ends, even after this program quits. While it runs, the contents are ours.
    const std::optional<QString> folder = PrivateTemporaryFolder::path();
    if (!folder) {
        return false;
    }
    QTemporaryFile input(*folder + QStringLiteral("/copy-XXXXXX"));
    if (!input.open() || input.write(chosen->second) != chosen->second.size() || !input.flush()) {
        return false;
    }
    QProcess copy;
    copy.setProgram(m_wlCopy);
    copy.setArguments({QStringLiteral("--foreground"), QStringLiteral("--type"), chosen->first});
    copy.setStandardInputFile(input.fileName());
    copy.setStandardOutputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!copy.startDetached(&pid) || pid <= 0) {
        return false;
    }
    // Accepted once the selection reads back as written, polled within the time limit: wl-copy
    // says nothing when it has taken the selection, and ends when it could not.
    const QDeadlineTimer deadline(timeoutMs);
    bool served = false;
    while (!served && !deadline.hasExpired() && running(pid)) {
        served = readBack(m_wlCopy, chosen->first, false) == chosen->second;
        if (!served) {
            QThread::msleep(10);
        }
    }
    if (!served) {
        if (running(pid)) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        }
        return false;
    }
    m_server = pid;
    m_route = Route::dataControl;
    return true;
}

} // namespace quillora
