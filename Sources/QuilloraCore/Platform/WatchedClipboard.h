#pragma once

#include "Platform/Clipboard.h"

namespace quillora {

// Another clipboard, with a note of whether a write was refused: code that writes nothing when
// there is nothing to copy leaves its caller to tell "nothing to copy" from "the copy failed".
class WatchedClipboard final : public Clipboard {
public:
    explicit WatchedClipboard(Clipboard& clipboard) : m_clipboard(clipboard) {}

    bool write(const ClipboardItem& item) override
    {
        const bool written = m_clipboard.write(item);
        m_refused = m_refused || !written;
        return written;
    }
    // A write was tried and the clipboard did not take it.
    bool refused() const { return m_refused; }

    QStringList formats() const override { return m_clipboard.formats(); }
    QByteArray data(const QString& mimeType) const override { return m_clipboard.data(mimeType); }
    std::optional<QImage> image() const override { return m_clipboard.image(); }
    ClipboardSnapshot snapshot(const std::function<bool(const QString&)>& wanted) const override
    {
        return m_clipboard.snapshot(wanted);
    }
    std::function<ClipboardSnapshot()>
    detachedSnapshot(const std::function<bool(const QString&)>& wanted) const override
    {
        return m_clipboard.detachedSnapshot(wanted);
    }
    quint64 changeCount() const override { return m_clipboard.changeCount(); }
    bool holdsOwnWrite() const override { return m_clipboard.holdsOwnWrite(); }

private:
    Clipboard& m_clipboard;
    bool m_refused = false;
};

} // namespace quillora
