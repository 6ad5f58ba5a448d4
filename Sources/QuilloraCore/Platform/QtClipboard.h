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
    // Our own contents through Qt; another program's through the foreign reader when one is set.
    ClipboardSnapshot snapshot(const std::function<bool(const QString&)>& wanted) const override;

    // How contents another program owns are read (the X11 backend sets one with its own
    // deadline); without one, Qt reads them.
    using ForeignReader = std::function<ClipboardSnapshot(const std::function<bool(const QString&)>&)>;
    void setForeignReader(ForeignReader reader) { m_foreignReader = std::move(reader); }

    bool holdsOwnWrite() const override;

private:
    void watch() const;

    mutable quint64 m_changes = 0;
    // The change count right after this process's last write.
    std::optional<quint64> m_ownChange;
    mutable bool m_watching = false;
    ForeignReader m_foreignReader;
};

} // namespace quillora
