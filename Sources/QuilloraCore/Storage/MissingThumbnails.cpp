/*
 * Carries each job over two threads: request() gathers what it needs on the main thread, make()
 * reads, checks, decodes, renders and encodes on the worker, and finish() writes the file back on
 * the main thread. The shared alive flag lets queued jobs skip their work once the object is gone,
 * and the guarded pointer, tested on the main thread, keeps finish() from being called on a
 * destroyed object.
 */
#include "Storage/MissingThumbnails.h"

#include "Export/ImageEncoder.h"
#include "Models/AnnotationDocumentState.h"
#include "Platform/DecodeBudget.h"
#include "Platform/ImageLimits.h"
#include "Storage/AtomicFile.h"
#include "Storage/CaptureImageReader.h"
#include "Storage/CaptureLibraryStore.h"
#include "Storage/CaptureThumbnail.h"
#include "Storage/LibraryFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

namespace quillora {

namespace {

// One at a time in the whole program: a folder full of large images takes the decode budget's
// room for one of them, leaving the rest of it to what the user asks for.
QThreadPool& worker()
{
    // Made on first use and never deleted, since the destructor of a QThreadPool would wait for
    // the job under way.
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

} // namespace

MissingThumbnails::MissingThumbnails(CaptureLibraryStore& library, QObject* parent)
    : QObject(parent)
    , m_library(library)
    , m_alive(std::make_shared<std::atomic<bool>>(true))
{
}

// Waits for nothing: what is queued is skipped, and a thumbnail under way answers nobody.
MissingThumbnails::~MissingThumbnails()
{
    m_alive->store(false);
}

void MissingThumbnails::request(const CaptureItem& item)
{
    const auto asked = m_asked.constFind(item.id);
    // A failed try stays recorded too, so the capture is tried again only once its updatedAt
    // changes.
    if (asked != m_asked.cend() && *asked == item.updatedAt)
        return;
    m_asked.insert(item.id, item.updatedAt);
    ++m_outstanding;
    QPointer<MissingThumbnails> guard(this);
    // The paths are worked out here, on the main thread, so the job never touches the library from
    // the worker.
    worker().start(
        [guard, alive = m_alive, item, image = m_library.imagePath(item.id), state = m_library.stateURL(item.id)] {
            if (!alive->load())
                return;
            const std::optional<QByteArray> png = make(image, state, item.scaleFactor);
            // Posted to the application object because this one may be destroyed while the worker
            // is still busy.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, item, png] {
                    if (guard)
                        guard->finish(item, png);
                },
                Qt::QueuedConnection);
        });
}

std::optional<QByteArray> MissingThumbnails::make(const QString& imagePath, const QString& statePath,
                                                  double scaleFactor)
{
    const std::optional<QByteArray> data = AtomicFile::read(imagePath, LibraryFolder::maxImageBytes);
    if (!data)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(*data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // What the header claims is checked against the bytes before a pixel is allocated.
    if (!size.isValid() || !ImageLimits::withinLimits(size.width(), size.height())
        || !ImageLimits::plausible(reader.format(), size, data->size()))
        return std::nullopt;
    QImage image;
    {
        // The admission lives until the end of this block, covering the decode but not the
        // rendering and encoding after it.
        const Expected<DecodeBudget::Admission> admitted = DecodeBudget::shared().admit(size);
        if (!admitted)
            return std::nullopt;
        std::optional<QImage> decoded = CaptureImageReader::decode(*data, int(BitmapLimits::maxSide));
        if (!decoded)
            return std::nullopt;
        image = std::move(*decoded);
    }
    // A document that is missing or does not read leaves the default state, and the thumbnail is
    // still made from the image.
    AnnotationDocumentState state;
    if (const std::optional<QByteArray> document = AtomicFile::read(statePath, LibraryFolder::maxDocumentBytes))
        if (Expected<AnnotationDocumentState> read = AnnotationDocumentState::fromFileData(*document))
            state = std::move(read).value();
    const QImage thumbnail = CaptureThumbnail::render(image, state, scaleFactor);
    if (thumbnail.isNull())
        return std::nullopt;
    std::optional<EncodedImage> png = ImageEncoder::encode(thumbnail, ExportImageFormat::png, 0.9);
    // The encoder reports the format it produced; anything but PNG is turned down, since the
    // file's name says PNG.
    if (!png || png->format != ExportImageFormat::png || png->bytes.isEmpty())
        return std::nullopt;
    return std::move(png->bytes);
}

void MissingThumbnails::finish(const CaptureItem& item, const std::optional<QByteArray>& png)
{
    // Counted before any early return, so busy() turns false after failures as well.
    --m_outstanding;
    ++m_attempts;
    if (!png)
        return;
    const QList<CaptureItem>& items = m_library.items();
    // A capture deleted meanwhile is no longer listed, so no thumbnail is written for it.
    const bool unchanged = std::any_of(items.cbegin(), items.cend(), [&](const CaptureItem& listed) {
        return listed.id == item.id && listed.updatedAt == item.updatedAt;
    });
    const QString path = m_library.thumbnailURL(item.id);
    // A capture saved again meanwhile wrote its own, newer thumbnail.
    if (!unchanged || QFileInfo::exists(path))
        return;
    // The signal follows a successful write, so its receivers can read the file.
    if (AtomicFile::write(path, *png))
        emit made(item.id);
}

} // namespace quillora
