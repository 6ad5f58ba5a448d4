// Feeds arbitrary bytes to every image reader of the program: the import decoder (Qt's readers
// and libheif) and the library's own PNG reader. Beyond not crashing, checks that whatever is
// accepted lies within the bitmap limits in 8 bits per channel, and that the library's fast PNG
// path reads exactly what Qt reads.
#include "Platform/ImageLimits.h"
#include "Storage/CaptureImageReader.h"
#include "Storage/ImageImportService.h"

#include <QBuffer>
#include <QColorSpace>
#include <QGuiApplication>
#include <QImageReader>

#include <cstddef>
#include <cstdint>

using namespace quillora;

namespace {

bool acceptable(const QImage& image)
{
    return !image.isNull() && image.depth() <= 32 && ImageLimits::withinLimits(image.width(), image.height());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QGuiApplication app(*argc, *argv);
    ImageLimits::installReaderLimit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Images that are allowed but large would only measure the allocator within the fuzzer's
    // memory budget; the limit tests cover those sizes.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const QSize claimed = QImageReader(&buffer).size();
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > (qint64(1) << 22))
        return 0;

    if (const Expected<ImportedImage> imported = ImageImportService::decode(bytes); imported)
        if (!acceptable(imported->image))
            __builtin_trap();
    const std::optional<QImage> library = CaptureImageReader::decode(bytes, int(BitmapLimits::maxSide));
    if (library && !acceptable(*library))
        __builtin_trap();
    if (const std::optional<QImage> fast = CaptureImageReader::decodePlainPng(bytes)) {
        QBuffer again(&copy);
        again.open(QIODevice::ReadOnly);
        const QImage reference = QImageReader(&again, "png").read();
        if (reference.isNull() || *fast != reference || fast->colorSpace() != reference.colorSpace())
            __builtin_trap();
    }
    return 0;
}
