#pragma once

#include "Platform/Clipboard.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace quillora {

// The clipboard of a Wayland session. The compositor takes a selection from Qt only while a
// window of ours holds the focus (it had input); without one, or when the selection Qt set does
// not read back, a copy goes through the compositor's data-control protocol by running wl-copy,
// or fails, never a silent success that the compositor ignored. Reads go through Qt.
//
// The contents are our own write while the route that wrote them still serves them: Qt's data
// source, until the compositor cancels it for another program's selection; or the wl-copy this
// clipboard runs detached in the foreground, which ends when another selection replaces its own. (The
// change count cannot tell: the compositor announces our own selection back to us a moment after
// the write, like anyone else's.)
class WaylandClipboard final : public Clipboard {
public:
    static constexpr int timeoutMs = 5000;

    // `dataControl` is whether the compositor offers data-control (wl-copy speaks it);
    // `focused` tells whether a window of ours holds the focus now.
    WaylandClipboard(Clipboard& qt, bool dataControl, std::function<bool()> focused = {},
                     QString wlCopy = QStringLiteral("wl-copy"));

    bool write(const ClipboardItem& item) override;
    QStringList formats() const override { return m_qt.formats(); }
    QByteArray data(const QString& mimeType) const override { return m_qt.data(mimeType); }
    std::optional<QImage> image() const override { return m_qt.image(); }
    quint64 changeCount() const override { return m_qt.changeCount(); }
    bool holdsOwnWrite() const override;

private:
    enum class Route { none, qt, dataControl };

    bool writeThroughDataControl(const ClipboardItem& item);

    Clipboard& m_qt;
    bool m_dataControl;
    std::function<bool()> m_focused;
    QString m_wlCopy;
    Route m_route = Route::none;
    // The process id of the wl-copy serving the last copy through data-control.
    qint64 m_server = 0;
};

} // namespace quillora
