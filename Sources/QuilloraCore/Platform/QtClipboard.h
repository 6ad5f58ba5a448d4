#pragma once

#include "Platform/Clipboard.h"

#include <QtGlobal>

#include <optional>

namespace quillora {

// QGuiApplication::clipboard() in clipboard mode. On X11 a write counts as accepted when this
// process owns the clipboard afterwards; on other platforms when the flavours read back.
class QtClipboard final : public Clipboard {
public:
    bool write(const ClipboardItem& item) override;
    QStringList formats() const override;
    QByteArray data(const QString& mimeType) const override;
    std::optional<QImage> image() const override;
    quint64 changeCount() const override;
    bool holdsOwnWrite() const override;

private:
    void watch() const;

    mutable quint64 m_changes = 0;
    // The change count right after this process's last write.
    std::optional<quint64> m_ownChange;
    mutable bool m_watching = false;
};

} // namespace quillora
