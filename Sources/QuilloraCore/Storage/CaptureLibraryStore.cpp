#include "Storage/CaptureLibraryStore.h"

#include "Export/ExportRenderer.h"
#include "Export/ImageEncoder.h"
#include "Localization/L10n.h"
#include "Localization/NumberFormat.h"
#include "Models/AnnotationDocument.h"
#include "Platform/PrivateTemporaryFolder.h"
#include "Rendering/ImageResolution.h"
#include "Storage/AtomicFile.h"
#include "Storage/CaptureEntryFile.h"
#include "Storage/CaptureImageHeader.h"
#include "Storage/CaptureImageReader.h"
#include "Storage/CaptureIndexFile.h"
#include "Storage/CaptureThumbnail.h"
#include "Storage/CaptureTitles.h"
#include "Storage/ImageImportService.h"
#include "Storage/SetAside.h"
#include "Storage/TemporaryExportName.h"
#include "Support/JsonFormat.h"
#include "Support/XdgBaseDirectory.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>
#include <cmath>
#include <future>

namespace quillora {

namespace {

// Every image the program writes goes through the one encoder, at the quality every caller uses.
std::optional<QByteArray> encodePng(const QImage& image)
{
    std::optional<EncodedImage> encoded = ImageEncoder::encode(image, ExportImageFormat::png, 0.9);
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

QDateTime fileTime(std::int64_t milliseconds)
{
    return JsonFormat::wholeSeconds(QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC));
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
    m_opened = m_folder.identity();
    if (loadIndex()) {
        // Written at once, so the next start finds it whole and says nothing again. A write that
        // fails leaves the damaged index in place, to be rebuilt from the same files next time.
        if (persistIndex(m_items))
            recordUnknownPins();
        raise(LibraryNotice::recovered);
    }
    watchFolder();
    if (const std::optional<QString> exports = PrivateTemporaryFolder::path())
        TemporaryExportName::removeStale(*exports, QDateTime::currentDateTimeUtc());
}

QString CaptureLibraryStore::defaultDirectory()
{
    return XdgBaseDirectory::dataHome() + QStringLiteral("/Quillora/Library");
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

QList<LibraryNotice> CaptureLibraryStore::takeNotices()
{
    return std::exchange(m_notices, {});
}

void CaptureLibraryStore::raise(LibraryNotice notice)
{
    m_notices.append(notice);
    emit noticesPending();
}

// --- The folder itself ---

void CaptureLibraryStore::watchFolder()
{
    if (!m_opened)
        return;
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &CaptureLibraryStore::checkFolder);
    }
    // A folder moved or deleted drops out of the watcher: the one now at the path is watched anew.
    // Qt's watch on a folder hears nothing of the folder itself being renamed: the folder above
    // it tells of that, and of the folder removed or replaced there, at once.
    const QString parent = QFileInfo(m_folder.path()).absolutePath();
    for (const QString& path : {m_folder.path(), parent}) {
        if (!m_watcher->directories().contains(path) && QFileInfo(path).isDir())
            m_watcher->addPath(path);
    }
}

void CaptureLibraryStore::checkFolder()
{
    const std::optional<LibraryFolder::Identity> current = m_folder.identity();
    if (current == m_opened)
        return;
    const bool hadFolder = m_opened.has_value();
    m_opened = current;
    m_holdsLock = false;
    m_readableDocuments.clear();
    m_savingMarkers.clear();
    m_addingMarkers.clear();
    m_indexNeedsSetAside = false;
    // The user hears of it before the list drops what is no longer there; what the new folder
    // needs mending is mended by the first write, which takes its lock first.
    if (hadFolder)
        raise(LibraryNotice::folderReplaced);
    if (current)
        loadIndex();
    else
        setItems({});
    watchFolder();
}

Expected<void> CaptureLibraryStore::claimFolder()
{
    checkFolder();
    if (!m_opened) {
        // The folder went (the user was told): a new one takes its place.
        if (!m_folder.create())
            return folderError(m_folder.path());
        m_opened = m_folder.identity();
        if (!m_opened)
            return folderError(m_folder.path());
        loadIndex();
        watchFolder();
    }
    if (!m_holdsLock) {
        if (m_writerLock && !m_writerLock())
            return Error(ErrorCode::libraryFolderTaken, L10n::t(L10nKey::libraryErrorFolderTaken));
        m_holdsLock = true;
    }
    return {};
}

// --- Index ---

bool CaptureLibraryStore::loadIndex()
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
    CaptureIndexReadResult result;
    if (data)
        result = CaptureIndexFile::read(*data);
    else
        result.unreadable = indexPresent;
    const bool damaged = indexPresent && result.unreadable;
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
    m_indexNeedsSetAside = dropped || damaged;
    if (!listing) {
        sortInListOrder(kept);
        setItems(std::move(kept));
        return false;
    }

    // The markers go once an index holding what they stand for is written.
    for (const QUuid& id : listing->saving) {
        if (listed.contains(id))
            m_savingMarkers.insert(id);
        else
            m_folder.unmarkSaving(id);
    }
    // What the journal proves to be leftovers: a deletion the index no longer names is finished;
    // a new capture that an index read whole does not name never reached it. A damaged or
    // missing index may have named it: then it is listed again below.
    const bool indexWhole = data && !result.lostSomething();
    QSet<QUuid> leftovers;
    for (const QUuid& id : listing->removing) {
        if (!listed.contains(id)) {
            leftovers.insert(id);
            if (!m_folder.removeCaptureFiles(id))
                continue;
        }
        m_folder.unmark(id, LibraryFolder::Journal::removing);
    }
    for (const QUuid& id : listing->adding) {
        if (listed.contains(id)) {
            m_folder.unmark(id, LibraryFolder::Journal::adding);
        } else if (indexWhole) {
            leftovers.insert(id);
            if (m_folder.removeCaptureFiles(id))
                m_folder.unmark(id, LibraryFolder::Journal::adding);
        } else {
            m_addingMarkers.insert(id);
        }
    }

    // Every other capture in the folder is listed, whatever the index says of it.
    QList<QUuid> found;
    for (const QUuid& id : listing->withImage)
        if (!listed.contains(id) && !leftovers.contains(id))
            found.append(id);
    std::sort(found.begin(), found.end());
    bool rebuilt = false;
    for (const QUuid& id : std::as_const(found))
        if (std::optional<CaptureItem> item = rebuildEntry(id)) {
            kept.append(std::move(*item));
            rebuilt = true;
        }
    sortInListOrder(kept);
    setItems(std::move(kept));
    m_rebuiltThisRun = m_rebuiltThisRun || damaged || rebuilt;
    return damaged || rebuilt;
}

std::optional<CaptureItem> CaptureLibraryStore::rebuildEntry(const QUuid& id)
{
    const QString imagePath = m_folder.imagePath(id);
    const std::optional<CaptureImageHeader::Header> header = CaptureImageHeader::read(imagePath);
    // A file that claims more pixels than it can hold is no capture of ours: it stays as it is,
    // unlisted, rather than be decoded into gigabytes by the first view that shows it.
    if (!header || !header->plausible())
        return std::nullopt;
    // The image is written once, when the capture enters the library; the document at every save.
    const std::optional<std::int64_t> written = LibraryFolder::modificationTime(imagePath);
    const QDateTime createdAt = written ? fileTime(*written) : JsonFormat::wholeSeconds(now());
    QDateTime updatedAt = createdAt;
    CaptureDigest digest;
    const QString statePath = m_folder.statePath(id);
    if (const std::optional<QByteArray> data = AtomicFile::read(statePath, LibraryFolder::maxDocumentBytes))
        if (const Expected<AnnotationDocumentState> state = AnnotationDocumentState::fromFileData(*data)) {
            m_readableDocuments.insert(id);
            digest = extractStats(*state);
            if (const std::optional<std::int64_t> saved = LibraryFolder::modificationTime(statePath))
                updatedAt = std::max(updatedAt, fileTime(*saved));
        }
    // A capture's scale is kept only in the index: the image's resolution is all that is left.
    const double scale = ImageImportService::scaleFactorForResolution(header->horizontalDpi, header->verticalDpi);
    // The pin and title kept beside the capture; without them the pin is not known.
    const std::optional<CaptureEntryFile> entry = readEntryFile(id);
    const bool pinKnown = entry && entry->isPinned;
    if (!pinKnown)
        m_unknownPins.insert(id);
    return CaptureItem(id, createdAt, updatedAt, entry ? entry->title : defaultTitle(createdAt), header->size.width(),
                       header->size.height(), scale, pinKnown && *entry->isPinned, digest.annotationCount,
                       digest.pinCount, digest.commentCount, digest.commentPreview, digest.searchableComments);
}

std::optional<CaptureEntryFile> CaptureLibraryStore::readEntryFile(const QUuid& id) const
{
    const std::optional<QByteArray> data = AtomicFile::read(m_folder.entryPath(id), CaptureEntryFile::maxBytes);
    return data ? CaptureEntryFile::fromFileData(*data) : std::nullopt;
}

Expected<void> CaptureLibraryStore::writeEntryFile(const CaptureItem& item, bool pinKnown) const
{
    CaptureEntryFile entry;
    entry.title = item.title;
    if (pinKnown)
        entry.isPinned = item.isPinned;
    return m_folder.writeFile(m_folder.entryPath(item.id), entry.toFileData());
}

void CaptureLibraryStore::recordUnknownPins()
{
    // Once the index lists them unpinned, only these files tell that nobody knows: retention
    // leaves such captures alone in later starts too. What was there and did not read is kept.
    // A capture whose file cannot be written stays noted for this run.
    for (const CaptureItem& item : std::as_const(m_items)) {
        if (!m_unknownPins.contains(item.id))
            continue;
        const QString path = m_folder.entryPath(item.id);
        if ((QFileInfo(path).exists() || QFileInfo(path).isSymLink()) && !readEntryFile(item.id)
            && !SetAside::moveAside(path, now()))
            continue;
        if (writeEntryFile(item, false))
            m_unknownPins.remove(item.id);
    }
}

bool CaptureLibraryStore::pinStateKnownUnpinned(const QUuid& id) const
{
    const QString path = m_folder.entryPath(id);
    // No file: a capture of an older version, whose index entry is all there is.
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return !m_unknownPins.contains(id);
    const std::optional<CaptureEntryFile> entry = readEntryFile(id);
    return entry && entry->isPinned == false;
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
        // Something other than a file (a link, a FIFO) is moved, never opened, and so is a file
        // too large to have been read.
        const bool copy = LibraryFolder::isRegularFile(path) && QFileInfo(path).size() <= LibraryFolder::maxIndexBytes;
        const bool kept = copy ? SetAside::copyAside(path, now()) : SetAside::moveAside(path, now());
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
    for (const QUuid& id : std::as_const(m_addingMarkers))
        m_folder.unmark(id, LibraryFolder::Journal::adding);
    m_addingMarkers.clear();
    return {};
}

// --- Captures ---

Expected<CaptureItem> CaptureLibraryStore::saveNewCapture(const QImage& image, double scaleFactor,
                                                          const std::optional<QString>& title,
                                                          const AnnotationDocumentState& initialState,
                                                          QByteArray* writtenPng)
{
    if (Expected<void> claimed = claimFolder(); !claimed)
        return claimed.error();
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

    // The marker names the files as a cut-off save's leftovers until the index lists them.
    if (!m_folder.mark(id, LibraryFolder::Journal::adding))
        return Errors::fileError(QFileDevice::OpenError,
                                 QStringLiteral("%1: the new capture cannot be marked").arg(m_folder.path()));
    const auto fail = [&](const Error& error) -> Expected<CaptureItem> {
        if (m_folder.removeCaptureFiles(id))
            m_folder.unmark(id, LibraryFolder::Journal::adding);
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
    if (Expected<void> written = writeEntryFile(item, true); !written)
        return fail(written.error());
    QList<CaptureItem> items = m_items;
    items.prepend(item);
    sortInListOrder(items);
    if (Expected<void> written = persistIndex(items); !written)
        return fail(written.error());
    m_folder.unmark(id, LibraryFolder::Journal::adding);
    m_readableDocuments.insert(id);
    setItems(std::move(items));
    if (writtenPng)
        *writtenPng = *png;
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
    if (!claimFolder())
        return false;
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
    if (Expected<void> claimed = claimFolder(); !claimed)
        return claimed;
    const qsizetype index = indexOf(id);
    if (index < 0)
        return {};
    QList<CaptureItem> items = m_items;
    CaptureItem& item = items[index];
    item.isPinned = !item.isPinned;
    const CaptureItem toggled = item;
    // The file beside the capture says pinned whenever the index may: it is written before the
    // index that pins (a pin it cannot hold fails, and it is put back when the index fails) and
    // after the one that unpins. Where that cannot be written it is removed, leaving the index
    // the only word; one that cannot be removed says pinned, which keeps the capture.
    const QString entryPath = m_folder.entryPath(id);
    std::optional<QByteArray> previous;
    if (toggled.isPinned) {
        previous = AtomicFile::read(entryPath, CaptureEntryFile::maxBytes);
        if (Expected<void> written = writeEntryFile(toggled, true); !written)
            return written;
    }
    sortInListOrder(items);
    if (Expected<void> written = persistIndex(items); !written) {
        if (previous)
            (void)m_folder.writeFile(entryPath, *previous);
        else if (toggled.isPinned)
            QFile::remove(entryPath);
        return written;
    }
    if (!toggled.isPinned && !writeEntryFile(toggled, true))
        QFile::remove(entryPath);
    m_unknownPins.remove(id);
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
    if (Expected<void> claimed = claimFolder(); !claimed)
        return claimed;
    if (const Expected<int> removed = removeCaptures({id}); !removed)
        return removed.error();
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
    // Marked before the index drops them, so that files a crash leaves behind are known to be
    // leftovers. A marker that cannot be made (a full disk) does not stop the deletion that
    // makes room: a crash then leaves the capture to be listed again, not lost.
    for (const QUuid& id : ids)
        m_folder.mark(id, LibraryFolder::Journal::removing);
    if (Expected<void> written = persistIndex(items); !written) {
        for (const QUuid& id : ids)
            m_folder.unmark(id, LibraryFolder::Journal::removing);
        return written.error();
    }
    setItems(std::move(items));
    for (const QUuid& id : ids) {
        if (m_folder.removeCaptureFiles(id))
            m_folder.unmark(id, LibraryFolder::Journal::removing);
        m_readableDocuments.remove(id);
    }
    return int(ids.size());
}

Expected<int> CaptureLibraryStore::pruneExpiredCaptures(std::int64_t olderThanDays, const QDateTime& now)
{
    if (olderThanDays < 1)
        return 0;
    if (Expected<void> claimed = claimFolder(); !claimed)
        return claimed.error();
    std::int64_t age = 0;
    std::int64_t cutoff = 0;
    // A day count too large for the clock leaves nothing old enough.
    if (__builtin_mul_overflow(olderThanDays, std::int64_t(86400) * 1000, &age)
        || __builtin_sub_overflow(now.toMSecsSinceEpoch(), age, &cutoff))
        return 0;
    // A list rebuilt in this run holds guesses where the index was lost: the user sees it before
    // anything goes.
    if (m_rebuiltThisRun)
        return 0;
    QList<QUuid> expired;
    for (const CaptureItem& item : std::as_const(m_items))
        if (!item.isPinned && item.updatedAt.toMSecsSinceEpoch() < cutoff && pinStateKnownUnpinned(item.id))
            expired.append(item.id);
    return removeCaptures(expired);
}

Expected<int> CaptureLibraryStore::clearUnpinnedCaptures()
{
    if (Expected<void> claimed = claimFolder(); !claimed)
        return claimed.error();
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
    return NumberFormat::byteCount(bytes);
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
    const std::optional<QImage> rendered = ExportRenderer::render(*image, state, pins, item.scaleFactor, mode,
                                                                  footerTheme, showBrandWatermark, outputScaleOverride);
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
