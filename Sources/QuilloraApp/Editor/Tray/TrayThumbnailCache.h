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
// updatedAt moves) or the card size changes. Holds at most `capacity` pictures, dropping the
// least recently used.
class TrayThumbnailCache final {
public:
    using Loader = std::function<std::optional<QImage>(const QUuid&)>;

    TrayThumbnailCache(Loader loader, int capacity = 256);

    // The picture filling the size (aspect kept, overflow cut), or none when the library has no
    // readable picture. Size in device pixels.
    std::optional<QPixmap> thumbnail(const CaptureItem& item, QSize devicePixels);
    int loadCount() const { return m_loads; }
    void clear();

private:
    struct Entry {
        QDateTime updatedAt;
        QSize size;
        std::optional<QPixmap> pixmap;
        quint64 lastUse = 0;
    };
    void evictIfFull();

    Loader m_loader;
    int m_capacity;
    QHash<QUuid, Entry> m_entries;
    quint64 m_clock = 0;
    int m_loads = 0;
};

} // namespace quillora
