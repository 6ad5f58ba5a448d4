/*
 * Keeps ready-cut thumbnails by capture id and loads them on demand through the loader callback.
 * An entry is used while both the capture's updatedAt and the requested size match; otherwise it
 * is replaced. m_clock is a counter, not a time: each use stamps the entry with a higher number,
 * and eviction removes the lowest.
 */
#include "Editor/Tray/TrayThumbnailCache.h"

#include <QImage>

namespace quillora {

TrayThumbnailCache::TrayThumbnailCache(Loader loader, Missing missing, int capacity)
    : m_loader(std::move(loader))
    , m_missing(std::move(missing))
    , m_capacity(capacity)
{
}

std::optional<QPixmap> TrayThumbnailCache::thumbnail(const CaptureItem& item, QSize devicePixels)
{
    auto found = m_entries.find(item.id);
    if (found != m_entries.end() && found->updatedAt == item.updatedAt && found->size == devicePixels) {
        found->lastUse = ++m_clock;
        return found->pixmap;
    }
    ++m_loads;
    std::optional<QPixmap> pixmap;
    const std::optional<QImage> image = m_loader(item.id);
    if ((!image || image->isNull()) && m_missing)
        m_missing(item);
    if (image && !image->isNull() && !devicePixels.isEmpty()) {
        // The scaled picture covers the target and the excess is cut evenly: 400 by 300 for 272 by
        // 148 becomes 272 by 204, with 28 rows cut above and below.
        const QImage filled = image->scaled(devicePixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect cut((filled.width() - devicePixels.width()) / 2, (filled.height() - devicePixels.height()) / 2,
                        devicePixels.width(), devicePixels.height());
        pixmap = QPixmap::fromImage(filled.copy(cut));
    }
    evictIfFull();
    // A failed load is stored too, so repaints do not read again until the entry is outdated,
    // forgotten, cleared or evicted.
    m_entries.insert(item.id, Entry{item.updatedAt, devicePixels, pixmap, ++m_clock});
    return pixmap;
}

void TrayThumbnailCache::clear()
{
    m_entries.clear();
}

void TrayThumbnailCache::evictIfFull()
{
    if (m_entries.size() < m_capacity)
        return;
    auto oldest = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->lastUse < oldest->lastUse)
            oldest = it;
    m_entries.erase(oldest);
}

} // namespace quillora
