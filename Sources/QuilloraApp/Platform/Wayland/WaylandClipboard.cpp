#include "Platform/Wayland/WaylandClipboard.h"

#include "Platform/PrivateTemporaryFolder.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace quillora {

namespace {

// What the current selection holds of the type, read by another program (wl-paste); none when
// it could not be read.
std::optional<QByteArray> readBack(const QString& wlCopy, const QString& type)
{
    QProcess paste;
    paste.setProcessChannelMode(QProcess::SeparateChannels);
    paste.setStandardErrorFile(QProcess::nullDevice());
    // wl-paste sits beside wl-copy.
    QString program = wlCopy;
    program.replace(QStringLiteral("wl-copy"), QStringLiteral("wl-paste"));
    paste.start(program, {QStringLiteral("--no-newline"), QStringLiteral("--type"), type});
    if (!paste.waitForFinished(WaylandClipboard::timeoutMs)) {
        paste.kill();
        paste.waitForFinished(1000);
        return std::nullopt;
    }
    if (paste.exitStatus() != QProcess::NormalExit || paste.exitCode() != 0)
        return std::nullopt;
    return paste.readAllStandardOutput();
}

// Whether the process still runs (a detached one is no child of ours: nothing to reap).
bool running(qint64 pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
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
    if (m_focused()) {
        const bool written = m_qt.write(item);
        if (written) {
            m_route = Route::qt;
        }
        return written;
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
    // wl-copy offers one type: the picture when there is one, else text, else the first flavour.
    const std::pair<QString, QByteArray>* chosen = nullptr;
    for (const QString& preferred : {QStringLiteral("image/png"), QStringLiteral("text/plain")}) {
        for (const auto& flavour : item.flavours) {
            if (chosen == nullptr && flavour.first == preferred) {
                chosen = &flavour;
            }
        }
    }
    if (chosen == nullptr && !item.flavours.empty()) {
        chosen = &item.flavours.front();
    }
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
        served = readBack(m_wlCopy, chosen->first) == chosen->second;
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
