#pragma once

#include "Storage/CaptureItem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QUuid>

#include <functional>
#include <optional>

namespace quillora {

// Thumbnails of the tray's cards, read from the library only when a card is first painted and
// kept, already cut to the card's picture size, until the capture is written again (its
// updatedAt moves), the card size changes or its thumbnail is made. Holds at most `capacity`
// pictures, dropping the least recently used. Painting reads thumbnail files only: a capture
// without one is handed to `missing` (to be made elsewhere) and shows the placeholder meanwhile.
class TrayThumbnailCache final {
public:
    using Loader = std::function<std::optional<QImage>(const QUuid&)>;
    using Missing = std::function<void(const CaptureItem&)>;

    TrayThumbnailCache(Loader loader, Missing missing = {}, int capacity = 256);

    // The picture filling the size (aspect kept, overflow cut), or none when the library has no
    // readable picture. Size in device pixels.
    std::optional<QPixmap> thumbnail(const CaptureItem& item, QSize devicePixels);
    int loadCount() const { return m_loads; }
    void clear();
    // Drops the capture's picture, so that the next paint reads it again.
    void forget(const QUuid& id) { m_entries.remove(id); }

private:
    struct Entry {
        QDateTime updatedAt;
        QSize size;
        std::optional<QPixmap> pixmap;
        quint64 lastUse = 0;
    };
    void evictIfFull();

    Loader m_loader;
    Missing m_missing;
    int m_capacity;
    QHash<QUuid, Entry> m_entries;
    quint64 m_clock = 0;
    int m_loads = 0;
};

} // namespace quillora
