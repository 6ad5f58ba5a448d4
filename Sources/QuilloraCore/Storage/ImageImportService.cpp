#include "Storage/ImageImportService.h"

#include "Platform/HeifInspector.h"
#include "Platform/WebPContainer.h"

#include "Localization/L10n.h"
#include "Platform/DecodeBudget.h"
#include "Platform/HeifDecoder.h"
#include "Platform/ImageLimits.h"
#include "Rendering/BitmapLimits.h"
#include "Support/BackgroundTask.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QMimeDatabase>
#include <QTransform>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillora::ImageImportService {

namespace {

Error failure(ErrorCode code, const QString& message)
{
    return Error(code, message);
}

std::uint32_t exifOrientation(QImageIOHandler::Transformations transformation)
{
    switch (int(transformation)) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
    }
}

bool withinLimits(qint64 width, qint64 height)
{
    return ImageLimits::withinLimits(width, height);
}

// Every image reaching the program, whoever decoded it, in the 8-bit formats the rest of it
// works in.
QImage eightBitsPerChannel(QImage image)
{
    if (image.depth() > 32)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return image;
}

QString fileTitle(const QString& path)
{
    const QString base = QFileInfo(path).completeBaseName();
    return base.isEmpty() ? L10n::resolve(L10nKey::importDefaultImageTitle) : base;
}

bool isImageFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    if (type.name().startsWith(QLatin1String("image/")))
        return true;
    for (const QString& parent : type.allAncestors())
        if (parent.startsWith(QLatin1String("image/")))
            return true;
    return false;
}

} // namespace

QStringList supportedContentTypes()
{
    return {QStringLiteral("image/png"),  QStringLiteral("image/jpeg"), QStringLiteral("image/heic"),
            QStringLiteral("image/webp"), QStringLiteral("image/tiff"), QStringLiteral("image/gif"),
            QStringLiteral("image/bmp"),  QStringLiteral("image/*")};
}

double scaleFactorForResolution(double horizontalDpi, double verticalDpi)
{
    const auto tenths = [](double dpi) { return std::isfinite(dpi) ? std::round(dpi * 10) / 10 : 0.0; };
    return std::max(tenths(horizontalDpi), tenths(verticalDpi)) >= 140 ? 2.0 : 1.0;
}

Expected<ImportedImage> decode(const QByteArray& data, const std::optional<QString>& suggestedTitle)
{
    ImageLimits::installReaderLimit();
    const QString title = suggestedTitle ? *suggestedTitle : L10n::resolve(L10nKey::importFromClipboardTitle);
    if (data.isEmpty())
        return failure(ErrorCode::importUndecodable, QStringLiteral("There is no image data."));

    if (HeifDecoder::canDecode(data)) {
        // Its decoded size is known only to the decoder, which refuses beyond the caps: it is
        // counted at the caps.
        const Expected<DecodeBudget::Admission> admitted = DecodeBudget::shared().admit(
            QSize(int(BitmapLimits::maxSide), int(BitmapLimits::maxPixels / BitmapLimits::maxSide)));
        if (!admitted)
            return admitted.error();
        Expected<QImage> image = HeifDecoder::decode(data, BitmapLimits::maxPixels, BitmapLimits::maxSide);
        if (!image)
            return image.error();
        const double scale = scaleFactorForResolution(image->dotsPerMeterX() * 0.0254, image->dotsPerMeterY() * 0.0254);
        return ImportedImage{std::move(image).value(), scale, title};
    }

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return failure(ErrorCode::importUndecodable, QStringLiteral("The data is not an image that can be read."));
    // The size is checked before a pixel is decoded: a reader that cannot tell it (MNG) would
    // allocate whatever its file claims.
    QSize size = reader.size();
    // A GIF's reader tells its first frame's size but paints on the whole logical screen its
    // header claims: a 1 x 1 frame on a 16128 x 16632 screen is a gigabyte from 35 bytes.
    if (reader.format() == "gif" && data.size() >= 10) {
        const auto byte = [&](int i) { return int(static_cast<unsigned char>(data.at(i))); };
        size = size.expandedTo(QSize(byte(6) | byte(7) << 8, byte(8) | byte(9) << 8));
    }
    if (!size.isValid() || !withinLimits(size.width(), size.height()))
        return failure(ErrorCode::importTooLarge, QStringLiteral("The image is too large to open."));
    // A damaged or hostile file that claims far more pixels than its bytes can hold.
    if (!ImageLimits::plausible(reader.format(), size, data.size()) || !ImageLimits::complete(reader.format(), data))
        return failure(ErrorCode::importUndecodable, QStringLiteral("The image data is damaged."));
    // Only now, with the size known to be plausible, may the pixels take their room.
    const Expected<DecodeBudget::Admission> admitted = DecodeBudget::shared().admit(size);
    if (!admitted)
        return admitted.error();
    const std::uint32_t orientation = exifOrientation(reader.transformation());
    QImage image = reader.read();
    if (image.isNull())
        return failure(reader.error() == QImageReader::InvalidDataError ? ErrorCode::importUndecodable
                                                                        : ErrorCode::importTooLarge,
                       QStringLiteral("The image cannot be decoded."));
    if (!withinLimits(image.width(), image.height()))
        return failure(ErrorCode::importTooLarge, QStringLiteral("The image is too large to open."));
    image = eightBitsPerChannel(std::move(image));
    if (image.isNull())
        return failure(ErrorCode::importTooLarge, QStringLiteral("The image is too large to open."));

    double scale = scaleFactorForResolution(image.dotsPerMeterX() * 0.0254, image.dotsPerMeterY() * 0.0254);
    // Qt's WebP reader says no resolution: the file's Exif block does (read as HEIF's, after the
    // four-byte offset HEIF puts first).
    if (reader.format() == "webp")
        if (const auto dpi = HeifInspector::exifResolution(QByteArray(4, '\0') + WebPContainer::exif(data)))
            scale = scaleFactorForResolution(dpi->first, dpi->second);
    return ImportedImage{normalizeOrientation(image, orientation), scale, title};
}

Expected<QByteArray> readFile(const QString& path, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failure(ErrorCode::importUnreadableFile, QStringLiteral("The file cannot be opened."));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return failure(ErrorCode::importUnreadableFile, QStringLiteral("Only regular files can be imported."));
    }
    if (status.st_size > maxBytes) {
        ::close(fd);
        return failure(ErrorCode::importTooLarge, QStringLiteral("The file is too large to open."));
    }
    // The size stat gives is only a claim: files in /proc say 0 and read without end, and a file
    // may grow while it is read. One byte beyond the claim is read at most, and refuses the file.
    const qint64 capacity = qint64(status.st_size) + 1;
    QByteArray bytes(qsizetype(capacity), Qt::Uninitialized);
    qint64 total = 0;
    while (total < capacity) {
        const ssize_t got = ::read(fd, bytes.data() + total, std::size_t(capacity - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return failure(ErrorCode::importUnreadableFile, QStringLiteral("The file cannot be read."));
        }
        if (got == 0)
            break;
        total += got;
    }
    ::close(fd);
    if (total > status.st_size)
        return failure(ErrorCode::importUnreadableFile, QStringLiteral("The file holds more than its size says."));
    bytes.resize(qsizetype(total));
    return bytes;
}

Expected<ImportedImage> decodeFile(const QString& path)
{
    Expected<QByteArray> bytes = readFile(path, maximumFileBytes);
    if (!bytes)
        return bytes.error();
    return decode(*bytes, fileTitle(path));
}

namespace {

const QString uriListType = QStringLiteral("text/uri-list");
constexpr const char* imageTypes[] = {"image/png", "image/jpeg", "image/heic", "image/webp", "image/tiff"};

QByteArray flavour(const ClipboardItem& item, const QString& type)
{
    for (const auto& [offered, bytes] : item.flavours)
        if (offered == type)
            return bytes;
    return {};
}

QList<QString> imageFilePathsIn(const QByteArray& list)
{
    QList<QString> paths;
    for (const QByteArray& rawLine : list.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url(QString::fromUtf8(line), QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile() && isImageFile(url.toLocalFile()))
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

QList<QString> imageFilePaths(const Clipboard& clipboard)
{
    const ClipboardSnapshot snapshot = clipboard.snapshot([](const QString& type) { return type == uriListType; });
    return imageFilePathsIn(flavour(snapshot.read, uriListType));
}

namespace {

bool isImportFlavour(const QString& type)
{
    return type == uriListType || type.startsWith(QLatin1String("image/"));
}

// Everything of the import that needs no main-thread state: any thread.
std::optional<ImportedImage> importFromSnapshot(const ClipboardSnapshot& snapshot, const QString& title)
{
    const QList<QString> files = imageFilePathsIn(flavour(snapshot.read, uriListType));
    if (!files.isEmpty())
        if (Expected<ImportedImage> imported = decodeFile(files.first()))
            return std::move(imported).value();

    for (const char* type : imageTypes) {
        if (!snapshot.read.mimeTypes().contains(QLatin1String(type)))
            continue;
        if (Expected<ImportedImage> imported = decode(flavour(snapshot.read, QLatin1String(type)), title))
            return std::move(imported).value();
    }
    // Other image types, read within the same deadline rather than asked for again.
    for (const auto& offered : snapshot.read.flavours) {
        const QString& type = offered.first;
        if (!type.startsWith(QLatin1String("image/"))
            || std::any_of(std::begin(imageTypes), std::end(imageTypes),
                           [&](const char* known) { return type == QLatin1String(known); }))
            continue;
        if (Expected<ImportedImage> imported = decode(offered.second, title))
            return std::move(imported).value();
    }
    return std::nullopt;
}

// The platform's own image of the contents, when the read found no image type at all.
std::optional<ImportedImage> platformImage(const Clipboard& clipboard, const ClipboardSnapshot& snapshot,
                                           const QString& title)
{
    // An owner that kept us waiting is not asked again, nor one whose image data did not decode.
    if (!snapshot.complete || std::any_of(snapshot.formats.cbegin(), snapshot.formats.cend(), [](const QString& type) {
            return type.startsWith(QLatin1String("image/"));
        }))
        return std::nullopt;
    const std::optional<QImage> image = clipboard.image();
    if (!image || image->isNull() || !withinLimits(image->width(), image->height()))
        return std::nullopt;
    const double pointWidth = image->deviceIndependentSize().width();
    const double scale = pointWidth > 0 && image->width() / pointWidth >= 1.5 ? 2.0 : 1.0;
    return ImportedImage{eightBitsPerChannel(*image), scale, title};
}

} // namespace

std::optional<ImportedImage> readFromClipboard(const Clipboard& clipboard)
{
    // One read for every flavour used below: its deadline bounds the whole import.
    const ClipboardSnapshot snapshot = clipboard.snapshot(isImportFlavour);
    const QString title = L10n::t(L10nKey::importFromClipboardTitle);
    if (std::optional<ImportedImage> imported = importFromSnapshot(snapshot, title))
        return imported;
    return platformImage(clipboard, snapshot, title);
}

void readFromClipboardInBackground(const Clipboard& clipboard, QObject* context,
                                   std::function<void(std::optional<ImportedImage>)> done)
{
    const QString title = L10n::t(L10nKey::importFromClipboardTitle);
    struct Outcome {
        ClipboardSnapshot snapshot;
        std::optional<ImportedImage> image;
    };
    BackgroundTask::run(
        context,
        [read = clipboard.detachedSnapshot(isImportFlavour), title] {
            Outcome outcome{read(), std::nullopt};
            outcome.image = importFromSnapshot(outcome.snapshot, title);
            return outcome;
        },
        [&clipboard, title, done = std::move(done)](Outcome outcome) {
            done(outcome.image ? std::move(outcome.image) : platformImage(clipboard, outcome.snapshot, title));
        });
}

bool clipboardContainsImage(const Clipboard& clipboard)
{
    // The types alone answer most of the time; the file list is read only when they do not.
    const ClipboardSnapshot offered = clipboard.snapshot([](const QString&) { return false; });
    for (const char* type : {"image/png", "image/tiff", "image/jpeg", "image/heic"})
        if (offered.formats.contains(QLatin1String(type)))
            return true;
    if (!offered.formats.contains(uriListType))
        return false;
    return !imageFilePaths(clipboard).isEmpty();
}

QImage normalizeOrientation(const QImage& image, std::uint32_t orientation)
{
    const QTransform quarterTurn = QTransform().rotate(90);
    switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return image.mirrored(true, true);
    case 4: return image.mirrored(false, true);
    case 5: return image.transformed(quarterTurn).mirrored(true, false);
    case 6: return image.transformed(quarterTurn);
    case 7: return image.transformed(quarterTurn).mirrored(false, true);
    case 8: return image.transformed(QTransform().rotate(270));
    default: return image;
    }
}

} // namespace quillora::ImageImportService
