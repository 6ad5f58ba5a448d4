#include "Platform/Wayland/WaylandClipboard.h"

#include <QGuiApplication>
#include <QProcess>

namespace quillora {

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
        return m_qt.write(item);
    }
    if (!m_dataControl) {
        return false;
    }
    return writeThroughDataControl(item);
}

bool WaylandClipboard::writeThroughDataControl(const ClipboardItem& item) const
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
    QProcess copy;
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.setStandardOutputFile(QProcess::nullDevice());
    // It reads everything, then leaves a child behind that serves the selection until replaced.
    copy.start(m_wlCopy, {QStringLiteral("--type"), chosen->first});
    if (!copy.waitForStarted(timeoutMs)) {
        return false;
    }
    copy.write(chosen->second);
    copy.closeWriteChannel();
    if (!copy.waitForFinished(timeoutMs)) {
        copy.kill();
        copy.waitForFinished(1000);
        return false;
    }
    return copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0;
}

} // namespace quillora
