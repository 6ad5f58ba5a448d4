#include "Editor/Views/DropImport.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace quillora {

namespace {

// Encoded image types taken as they are, in order of preference.
const QStringList& imageTypes()
{
    static const QStringList types = {QStringLiteral("image/png"),  QStringLiteral("image/tiff"),
                                      QStringLiteral("image/jpeg"), QStringLiteral("image/webp"),
                                      QStringLiteral("image/heic"), QStringLiteral("image/gif"),
                                      QStringLiteral("image/bmp")};
    return types;
}

} // namespace

DropImport DropImport::from(const QMimeData& mime)
{
    DropImport drop;
    for (const QUrl& url : mime.urls())
        if (url.isLocalFile())
            drop.filePaths.append(url.toLocalFile());
    if (!drop.filePaths.isEmpty())
        return drop;
    for (const QString& type : imageTypes()) {
        if (mime.hasFormat(type)) {
            drop.imageData = mime.data(type);
            if (!drop.imageData.isEmpty())
                return drop;
        }
    }
    // Any other encoded type goes as it is too, to be checked and decoded off the main thread:
    // the platform's own conversion would decode it here, whatever size it declares.
    for (const QString& type : mime.formats()) {
        if (type.startsWith(QLatin1String("image/"))) {
            drop.imageData = mime.data(type);
            if (!drop.imageData.isEmpty())
                return drop;
        }
    }
    // An image only this process can hand over as pixels: passed on as PNG.
    if (mime.hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime.imageData());
        if (!image.isNull()) {
            QBuffer buffer(&drop.imageData);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
    }
    return drop;
}

bool DropImport::accepts(const QMimeData& mime)
{
    for (const QUrl& url : mime.urls())
        if (url.isLocalFile())
            return true;
    for (const QString& type : mime.formats())
        if (type.startsWith(QLatin1String("image/")))
            return true;
    return mime.hasImage();
}

} // namespace quillora
