#pragma once

#include "Platform/Clipboard.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>

namespace quillora {

// The X11 clipboard: Qt's, with the selection taken at a fresh server time and every write
// checked with the server. Qt sets the selection with the last time its connection saw in an
// event; after a drag out to another program that time can be older than another owner's (the
// server then ignores the request) while Qt still says it owns the clipboard. So the time is
// refreshed first (a zero-length property change, whose event Qt reads), and a write is accepted
// only when the server names a window of Qt's connection as the CLIPBOARD owner.
class X11Clipboard final : public Clipboard, private QAbstractNativeEventFilter {
public:
    // How long the refresh waits for the server's event before the write goes ahead anyway.
    static constexpr int refreshLimitMs = 1000;

    explicit X11Clipboard(Clipboard& qt);
    ~X11Clipboard() override;
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    bool write(const ClipboardItem& item) override;
    QStringList formats() const override { return m_qt.formats(); }
    QByteArray data(const QString& mimeType) const override { return m_qt.data(mimeType); }
    std::optional<QImage> image() const override { return m_qt.image(); }
    ClipboardSnapshot snapshot(const std::function<bool(const QString&)>& wanted) const override
    {
        return m_qt.snapshot(wanted);
    }
    std::function<ClipboardSnapshot()>
    detachedSnapshot(const std::function<bool(const QString&)>& wanted) const override
    {
        return m_qt.detachedSnapshot(wanted);
    }
    quint64 changeCount() const override { return m_qt.changeCount(); }
    // The server names a window of ours as the owner (Qt's own answer can be wrong, see above).
    bool holdsOwnWrite() const override;

private:
    // Brings Qt's connection time up to the server's now; false when no event came in time.
    bool refreshServerTime();
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    Clipboard& m_qt;
    std::uint32_t m_window = 0;
    std::uint32_t m_refreshAtom = 0;
    bool m_refreshed = false;
};

} // namespace quillora
