#pragma once

#include "Platform/Clipboard.h"

#include <QObject>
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
    // Of another program's contents, the types on offer and the file list are read ahead, off the
    // main thread, whenever the clipboard changes: a snapshot wanting no more than those answers
    // at once from the last such read (empty and incomplete before the first one is done).
    ClipboardSnapshot snapshot(const std::function<bool(const QString&)>& wanted) const override;
    std::function<ClipboardSnapshot()>
    detachedSnapshot(const std::function<bool(const QString&)>& wanted) const override;

    // How contents another program owns are read (the X11 backend sets them, each with its own
    // deadline); without them, Qt reads them. `reader` turns the calling thread's event loop while
    // it waits; `blockingReader` may run on any thread and just waits. Once set, image() leaves
    // another program's contents alone: Qt would ask for each type again, with a time-out each.
    using ForeignReader = std::function<ClipboardSnapshot(const std::function<bool(const QString&)>&)>;
    void setForeignReader(ForeignReader reader, ForeignReader blockingReader);

    bool holdsOwnWrite() const override;

private:
    void watch() const;

    mutable quint64 m_changes = 0;
    // The change count right after this process's last write.
    std::optional<quint64> m_ownChange;
    mutable bool m_watching = false;
    bool readsForeignContents() const;
    void readOfferAhead() const;

    ForeignReader m_foreignReader;
    ForeignReader m_blockingForeignReader;
    // Another program's types and file list, read ahead for the change count m_offerChange.
    mutable std::optional<ClipboardSnapshot> m_offer;
    mutable quint64 m_offerChange = 0;
    mutable bool m_offerPending = false;
    // Ends the delivery of a read ahead still under way when this clipboard goes.
    mutable QObject m_offerReceiver;
};

} // namespace quillora
