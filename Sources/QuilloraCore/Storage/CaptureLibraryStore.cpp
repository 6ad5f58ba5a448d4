#include "Storage/CaptureLibraryStore.h"

#include "Export/SmartClipboardManager.h"
#include "Localization/L10n.h"
#include "Models/AnnotationDocument.h"
#include "Platform/ImageResolution.h"
#include "Platform/PrivateTemporaryFolder.h"
#include "Storage/AtomicFile.h"
#include "Storage/ByteCountFormat.h"
#include "Storage/CaptureImageReader.h"
#include "Storage/CaptureIndexFile.h"
#include "Storage/CaptureThumbnail.h"
#include "Storage/CaptureTitles.h"
#include "Storage/SetAside.h"
#include "Storage/TemporaryExportName.h"
#include "Support/JsonFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <future>

namespace quillora {

namespace {

// Every image the program writes goes through the one encoder, at the quality every caller uses.
std::optional<QByteArray> encodePng(const QImage& image)
{
    std::optional<EncodedImage> encoded = SmartClipboardManager::encode(image, ExportImageFormat::png, 0.9);
    if (!encoded || encoded->format != ExportImageFormat::png || encoded->bytes.isEmpty())
        return std::nullopt;
    return std::move(encoded->bytes);
}

// Pinned first, then newer first; entries equal in both keep their order.
void sortInListOrder(QList<CaptureItem>& items)
{
    std::stable_sort(items.begin(), items.end(), [](const CaptureItem& a, const CaptureItem& b) {
        if (a.isPinned != b.isPinned)
            return a.isPinned;
        return a.createdAt > b.createdAt;
    });
}

Error folderError(const QString& path)
{
    return Errors::fileError(QFileDevice::OpenError, QStringLiteral("%1: the folder cannot be created").arg(path));
}

} // namespace

CaptureLibraryStore::CaptureLibraryStore(const std::optional<QString>& directory, Clock clock, IdSource newId,
                                         QObject* parent)
    : QObject(parent)
    , m_folder(directory.value_or(defaultDirectory()))
    , m_clock(std::move(clock))
    , m_newId(std::move(newId))
{
    m_folder.create();
    loadIndex();
    if (const std::optional<QString> exports = PrivateTemporaryFolder::path())
        TemporaryExportName::removeStale(*exports, QDateTime::currentDateTimeUtc());
}

QString CaptureLibraryStore::defaultDirectory()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Quillora/Library");
}

QDateTime CaptureLibraryStore::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

qsizetype CaptureLibraryStore::indexOf(const QUuid& id) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).id == id)
            return i;
    return -1;
}

void CaptureLibraryStore::setItems(QList<CaptureItem> items)
{
    if (items == m_items)
        return;
    m_items = std::move(items);
    emit itemsChanged();
}

// --- Index ---

void CaptureLibraryStore::loadIndex()
{
    const QString path = m_folder.indexPath();
    // Listing a large folder is mostly the kernel's work: it runs beside the parsing of the index
    // and is done before this returns.
    std::future<std::optional<LibraryFolder::Listing>> pending =
        std::async(std::launch::async, [folder = m_folder] { return folder.list(); });
    const bool indexPresent = QFileInfo(path).exists() || QFileInfo(path).isSymLink();
    const std::optional<QByteArray> data =
        indexPresent ? AtomicFile::read(path, LibraryFolder::maxIndexBytes) : std::nullopt;
    const std::optional<LibraryFolder::Listing> listing = pending.get();
    if (listing)
        for (const QString& name : listing->temporaries)
            m_folder.removeFile(name);
    if (!data) {
        m_indexNeedsSetAside = indexPresent;
        setItems({});
        return;
    }
    CaptureIndexReadResult result = CaptureIndexFile::read(*data);
    bool dropped = result.lostSomething();

    QSet<QUuid> listed;
    QList<CaptureItem> kept;
    kept.reserve(result.items.size());
    for (CaptureItem& item : result.items) {
        if (listed.contains(item.id)) {
            dropped = true;
            continue;
        }
        listed.insert(item.id);
        // A folder that cannot be listed says nothing about the images: keep every entry.
        if (listing && !listing->withImage.contains(item.id)) {
            dropped = true;
            continue;
        }
        // A document save the index may have missed.
        if (listing && listing->saving.contains(item.id))
            refreshFromDocument(item);
        kept.append(std::move(item));
    }
    // The markers go once an index holding what they stand for is written.
    if (listing)
        for (const QUuid& id : listing->saving) {
            if (listed.contains(id))
                m_savingMarkers.insert(id);
            else
                m_folder.unmarkSaving(id);
        }
    m_indexNeedsSetAside = dropped;
    // Images that no entry names are what an interrupted save or deletion left; when the index
    // did not read whole, one of them may be a capture it lost, so they stay.
    if (listing && !result.lostSomething())
        for (const QUuid& id : listing->withImage)
            if (!listed.contains(id))
                m_folder.removeCaptureFiles(id);
    sortInListOrder(kept);
    setItems(std::move(kept));
}

void CaptureLibraryStore::refreshFromDocument(CaptureItem& item)
{
    const std::optional<QByteArray> data =
        AtomicFile::read(m_folder.statePath(item.id), LibraryFolder::maxDocumentBytes);
    if (!data)
        return;
    const Expected<AnnotationDocumentState> state = AnnotationDocumentState::fromFileData(*data);
    if (!state)
        return;
    m_readableDocuments.insert(item.id);
    const CaptureDigest digest = extractStats(*state);
    const CaptureDigest listed{item.annotationCount, item.pinCount, item.commentCount, item.commentPreview,
                               item.searchableComments};
    if (digest == listed)
        return;
    if (const std::optional<std::int64_t> written = LibraryFolder::modificationTime(m_folder.statePath(item.id)))
        item.updatedAt =
            JsonFormat::wholeSeconds(std::max(item.updatedAt, QDateTime::fromMSecsSinceEpoch(*written, Qt::UTC)));
    item.annotationCount = digest.annotationCount;
    item.pinCount = digest.pinCount;
    item.commentCount = digest.commentCount;
    item.commentPreview = digest.commentPreview;
    item.searchableComments = digest.searchableComments;
}

Expected<void> CaptureLibraryStore::persistIndex(const QList<CaptureItem>& items)
{
    const Expected<QByteArray> data = CaptureIndexFile::write(items);
    if (!data)
        return data.error();
    const QString path = m_folder.indexPath();
    if (m_indexNeedsSetAside) {
        // Keep what the index held before replacing it; when it cannot be kept, leave it alone.
        // Something other than a file (a link, a FIFO) is moved, never opened.
        const bool kept =
            LibraryFolder::isRegularFile(path) ? SetAside::copyAside(path, now()) : SetAside::moveAside(path, now());
        if (!kept && QFileInfo(path).exists())
            return Errors::fileError(QFileDevice::CopyError,
                                     QStringLiteral("%1: the earlier index cannot be kept").arg(path));
        m_indexNeedsSetAside = false;
    }
    if (Expected<void> written = m_folder.writeFile(path, *data); !written)
        return written;
    for (const QUuid& id : std::as_const(m_savingMarkers))
        m_folder.unmarkSaving(id);
    m_savingMarkers.clear();
    return {};
}

// --- Captures ---

Expected<CaptureItem> CaptureLibraryStore::saveNewCapture(const QImage& image, double scaleFactor,
                                                          const std::optional<QString>& title,
                                                          const AnnotationDocumentState& initialState)
{
    if (!m_folder.create())
        return folderError(m_folder.path());
    const QUuid id = m_newId ? m_newId() : QUuid::createUuid();
    const QDateTime timestamp = now();
    QString captureTitle = title ? *title : defaultTitle(timestamp);

    const std::optional<QByteArray> png = encodePng(ImageResolution::viewWithScale(image, scaleFactor));
    if (!png || png->isEmpty())
        return Error(ErrorCode::libraryEncodePng, L10n::t(L10nKey::libraryErrorEncodePng));
    const Expected<QByteArray> document = initialState.toFileData();
    if (!document)
        return document.error();

    // With an index on disk, files no entry names are known leftovers the next open removes.
    const bool firstIndex = !QFileInfo(m_folder.indexPath()).exists() && !QFileInfo(m_folder.indexPath()).isSymLink();
    if (firstIndex)
        if (Expected<void> written = persistIndex(m_items); !written)
            return written.error();
    const auto fail = [&](const Error& error) -> Expected<CaptureItem> {
        m_folder.removeCaptureFiles(id);
        if (firstIndex)
            QFile::remove(m_folder.indexPath());
        return error;
    };
    if (Expected<void> written = m_folder.writeFile(m_folder.imagePath(id), *png); !written)
        return fail(written.error());
    if (Expected<void> written = m_folder.writeFile(m_folder.statePath(id), *document); !written)
        return fail(written.error());
    writeThumbnail(image, initialState, scaleFactor, id);

    const CaptureDigest digest = extractStats(initialState);
    // A scale that is not a number has no JSON form and would stop every later index write.
    const double scale = std::isfinite(scaleFactor) ? scaleFactor : 1.0;
    CaptureItem item(id, timestamp, timestamp, std::move(captureTitle), image.width(), image.height(), scale, false,
                     digest.annotationCount, digest.pinCount, digest.commentCount, digest.commentPreview,
                     digest.searchableComments);
    QList<CaptureItem> items = m_items;
    items.prepend(item);
    sortInListOrder(items);
    if (Expected<void> written = persistIndex(items); !written)
        return fail(written.error());
    m_readableDocuments.insert(id);
    setItems(std::move(items));
    return item;
}

std::optional<QImage> CaptureLibraryStore::loadImage(const QUuid& id) const
{
    return CaptureImageReader::read(m_folder.imagePath(id));
}

std::optional<QImage> CaptureLibraryStore::loadThumbnail(const QUuid& id) const
{
    if (std::optional<QImage> thumbnail = CaptureImageReader::readThumbnail(m_folder.thumbnailPath(id)))
        return thumbnail;
    return loadImage(id);
}

AnnotationDocumentState CaptureLibraryStore::loadDocumentState(const QUuid& id)
{
    const std::optional<QByteArray> data = AtomicFile::read(m_folder.statePath(id), LibraryFolder::maxDocumentBytes);
    if (!data)
        return {};
    Expected<AnnotationDocumentState> state = AnnotationDocumentState::fromFileData(*data);
    if (!state)
        return {};
    m_readableDocuments.insert(id);
    return std::move(state).value();
}

bool CaptureLibraryStore::prepareDocumentOverwrite(const QUuid& id)
{
    if (m_readableDocuments.contains(id))
        return true;
    const QString path = m_folder.statePath(id);
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return true;
    const std::optional<QByteArray> data = AtomicFile::read(path, LibraryFolder::maxDocumentBytes);
    if (data && AnnotationDocumentState::fromFileData(*data))
        return true;
    return SetAside::moveAside(path, now());
}

bool CaptureLibraryStore::updateDocumentState(const QUuid& id, const AnnotationDocumentState& state,
                                              const std::optional<QImage>& baseImage, bool refreshThumbnail)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return false;
    const Expected<QByteArray> document = state.toFileData();
    const bool marked = m_savingMarkers.contains(id);
    if (!document || !prepareDocumentOverwrite(id) || (!marked && !m_folder.markSaving(id)))
        return false;
    m_savingMarkers.insert(id);
    if (!m_folder.writeFile(m_folder.statePath(id), *document)) {
        if (!marked) {
            m_folder.unmarkSaving(id);
            m_savingMarkers.remove(id);
        }
        return false;
    }
    m_readableDocuments.insert(id);

    const CaptureDigest digest = extractStats(state);
    QList<CaptureItem> items = m_items;
    CaptureItem& item = items[index];
    item.updatedAt = now();
    item.annotationCount = digest.annotationCount;
    item.pinCount = digest.pinCount;
    item.commentCount = digest.commentCount;
    item.commentPreview = digest.commentPreview;
    item.searchableComments = digest.searchableComments;
    const double scaleFactor = item.scaleFactor;

    if (refreshThumbnail) {
        const std::optional<QImage> image = baseImage ? baseImage : loadImage(id);
        if (image)
            writeThumbnail(*image, state, scaleFactor, id);
    }
    const Expected<void> written = persistIndex(items);
    // The document is on disk either way, and the next open takes the entry from it: the list
    // shows that already.
    setItems(std::move(items));
    return bool(written);
}

Expected<void> CaptureLibraryStore::togglePin(const QUuid& id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return {};
    QList<CaptureItem> items = m_items;
    items[index].isPinned = !items[index].isPinned;
    sortInListOrder(items);
    if (Expected<void> written = persistIndex(items); !written)
        return written;
    setItems(std::move(items));
    return {};
}

Expected<std::optional<CaptureItem>> CaptureLibraryStore::duplicateCapture(const QUuid& id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return std::optional<CaptureItem>();
    const CaptureItem original = m_items.at(index);
    const std::optional<QImage> image = loadImage(id);
    if (!image)
        return std::optional<CaptureItem>();
    const AnnotationDocumentState state = loadDocumentState(id);
    Expected<CaptureItem> copy =
        saveNewCapture(*image, original.scaleFactor, CaptureTitles::copyTitle(original.title), state);
    if (!copy)
        return copy.error();
    return std::optional<CaptureItem>(std::move(copy).value());
}

Expected<void> CaptureLibraryStore::deleteCapture(const QUuid& id)
{
    QList<CaptureItem> items = m_items;
    items.removeIf([&](const CaptureItem& item) { return item.id == id; });
    if (Expected<void> written = persistIndex(items); !written)
        return written;
    setItems(std::move(items));
    m_folder.removeCaptureFiles(id);
    m_readableDocuments.remove(id);
    return {};
}

// --- Housekeeping ---

Expected<int> CaptureLibraryStore::removeCaptures(const QList<QUuid>& ids)
{
    if (ids.isEmpty())
        return 0;
    const QSet<QUuid> gone(ids.cbegin(), ids.cend());
    QList<CaptureItem> items = m_items;
    items.removeIf([&](const CaptureItem& item) { return gone.contains(item.id); });
    if (Expected<void> written = persistIndex(items); !written)
        return written.error();
    setItems(std::move(items));
    for (const QUuid& id : ids) {
        m_folder.removeCaptureFiles(id);
        m_readableDocuments.remove(id);
    }
    return int(ids.size());
}

Expected<int> CaptureLibraryStore::pruneExpiredCaptures(std::int64_t olderThanDays, const QDateTime& now)
{
    if (olderThanDays < 1)
        return 0;
    std::int64_t age = 0;
    std::int64_t cutoff = 0;
    // A day count too large for the clock leaves nothing old enough.
    if (__builtin_mul_overflow(olderThanDays, std::int64_t(86400) * 1000, &age)
        || __builtin_sub_overflow(now.toMSecsSinceEpoch(), age, &cutoff))
        return 0;
    QList<QUuid> expired;
    for (const CaptureItem& item : std::as_const(m_items))
        if (!item.isPinned && item.updatedAt.toMSecsSinceEpoch() < cutoff)
            expired.append(item.id);
    return removeCaptures(expired);
}

Expected<int> CaptureLibraryStore::clearUnpinnedCaptures()
{
    QList<QUuid> unpinned;
    for (const CaptureItem& item : std::as_const(m_items))
        if (!item.isPinned)
            unpinned.append(item.id);
    return removeCaptures(unpinned);
}

std::uint64_t CaptureLibraryStore::calculateStorageBytes() const
{
    return m_folder.totalFileBytes();
}

QString CaptureLibraryStore::formatByteCount(std::uint64_t bytes)
{
    return ByteCountFormat::format(bytes);
}

std::optional<QString> CaptureLibraryStore::exportTemporaryFile(const QUuid& id, CopyMode mode, FooterTheme footerTheme,
                                                                bool showBrandWatermark,
                                                                std::optional<double> outputScaleOverride)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    const CaptureItem item = m_items.at(index);
    const std::optional<QImage> image = loadImage(id);
    if (!image)
        return std::nullopt;
    const AnnotationDocumentState state = loadDocumentState(id);
    const QList<NumberedPinEntry> pins = AnnotationDocument(state).numberedPins();
    const std::optional<QImage> rendered = SmartClipboardManager::renderFinalImage(
        *image, state, pins, item.scaleFactor, mode, footerTheme, showBrandWatermark, outputScaleOverride);
    if (!rendered)
        return std::nullopt;
    const std::optional<QByteArray> png = encodePng(*rendered);
    if (!png)
        return std::nullopt;
    // A private folder of this user, not the shared /tmp, where others could read the capture.
    const std::optional<QString> folder = PrivateTemporaryFolder::path();
    if (!folder)
        return std::nullopt;
    const QString path = *folder + QLatin1Char('/') + TemporaryExportName::fileName(item.title, id);
    // The user drops this file into folders of theirs: it gets their usual mode, while the
    // private folder keeps others out until then.
    if (!m_folder.writeFile(path, *png, AtomicFile::Access::userDefault))
        return std::nullopt;
    return path;
}

// --- Thumbnails, digest, titles ---

void CaptureLibraryStore::writeThumbnail(const QImage& baseImage, const AnnotationDocumentState& state,
                                         double scaleFactor, const QUuid& id) const
{
    const QImage thumbnail = CaptureThumbnail::render(baseImage, state, scaleFactor);
    if (thumbnail.isNull())
        return;
    const std::optional<QByteArray> png = encodePng(thumbnail);
    if (!png || png->isEmpty())
        return;
    // A thumbnail that cannot be written is no failure: the reader falls back to the image.
    if (const Expected<void> written = m_folder.writeFile(m_folder.thumbnailPath(id), *png); !written)
        return;
}

CaptureDigest CaptureLibraryStore::extractStats(const AnnotationDocumentState& state)
{
    return CaptureDigest::extract(state);
}

QString CaptureLibraryStore::defaultTitle(const QDateTime& timestamp)
{
    return CaptureTitles::defaultTitle(timestamp);
}

} // namespace quillora
