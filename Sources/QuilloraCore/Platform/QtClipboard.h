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
    std::function<ClipboardSnapshot()>
    detachedSnapshot(const std::function<bool(const QString&)>& wanted) const override;

    // How contents another program owns are read (the X11 backend sets them, each with its own
    // deadline); without them, Qt reads them. `reader` turns the calling thread's event loop while
    // it waits; `blockingReader` may run on any thread and just waits. Once set, image() leaves
    // another program's contents alone: Qt would ask for each type again, with a time-out each.
    using ForeignReader = std::function<ClipboardSnapshot(const std::function<bool(const QString&)>&)>;
    void setForeignReader(ForeignReader reader, ForeignReader blockingReader)
    {
        m_foreignReader = std::move(reader);
        m_blockingForeignReader = std::move(blockingReader);
    }

    bool holdsOwnWrite() const override;

private:
    void watch() const;

    mutable quint64 m_changes = 0;
    // The change count right after this process's last write.
    std::optional<quint64> m_ownChange;
    mutable bool m_watching = false;
    bool readsForeignContents() const;

    ForeignReader m_foreignReader;
    ForeignReader m_blockingForeignReader;
};

} // namespace quillora
