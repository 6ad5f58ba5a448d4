// The fast reader of capture images against Qt's own: same pixels, format and resolution, and
// every file it does not take whole is left to Qt.
#include "LibraryPrinters.h"

#include "Export/ImageEncoder.h"
#include "Storage/CaptureImageReader.h"
#include "Support/QtWarnings.h"
#include "Support/TestEnvironment.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace quillora;

namespace {

// Gives no format, so Qt works it out from the bytes. A file that Qt cannot read comes back as a
// null image, which the comparison below takes as the sign of failure.
QImage referenceRead(const QByteArray& data)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

// Flat areas, gradients and noise, so that encoders pick different row filters.
QImage mixedImage(int width, int height, bool alpha)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The fixed seed gives the same noise in every run and every call of the same size.
    QRandomGenerator random(5);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer division gives bands 0 to 3, and the last two are both noise: at height 120,
            // rows 0 to 29 are flat, 30 to 59 a gradient and 60 to 119 noise. Alpha runs through 0
            // as well, where the unpremultiplied format still keeps the colour.
            const int band = (y * 4) / height;
            QRgb pixel = band == 0   ? qRgb(240, 240, 240)
                         : band == 1 ? qRgb(x % 256, y % 256, (x + y) % 256)
                                     : qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
            image.setPixel(x, y, alpha ? qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), (x * 7 + y) % 256) : pixel);
        }
    return image;
}

QByteArray qtPng(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// Checks the fast decoder alone, then the full read from disk. The first may decline a file, but
// only where fastPathExpected says so; the second must give an image exactly when Qt does.
void expectSameAsQt(const QByteArray& data, bool fastPathExpected, const char* what)
{
    const QImage reference = referenceRead(data);
    const std::optional<QImage> fast = CaptureImageReader::decodePlainPng(data);
    EXPECT_EQ(fast.has_value(), fastPathExpected) << what;
    if (fast) {
        EXPECT_EQ(fast->format(), reference.format()) << what;
        EXPECT_EQ(*fast, reference) << what;
        // Image equality does not cover resolution, so it is compared on its own.
        EXPECT_EQ(fast->dotsPerMeterX(), reference.dotsPerMeterX()) << what;
        EXPECT_EQ(fast->dotsPerMeterY(), reference.dotsPerMeterY()) << what;
        EXPECT_EQ(fast->colorSpace(), reference.colorSpace()) << what;
    }
    const QString path = test::sandboxRoot() + QStringLiteral("/reader-case.png");
    QFile file(path);
    // All cases share one path, so truncating keeps the tail of a longer earlier case out of this
    // one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    // Closing flushes the bytes before the path is opened again for reading.
    file.close();
    const std::optional<QImage> read = CaptureImageReader::read(path);
    EXPECT_EQ(read.has_value(), !reference.isNull()) << what;
    if (read) {
        // Deeper images come down to 8 bits per channel.
        const QImage expected = reference.depth() > 32 ? reference.convertToFormat(QImage::Format_ARGB32) : reference;
        EXPECT_EQ(*read, expected) << what;
        EXPECT_EQ(read->colorSpace(), reference.colorSpace()) << what;
    }
}

} // namespace

TEST(CaptureImageReader, ReadsWhatTheLibraryWritesExactlyAsQtDoes)
{
    for (bool alpha : {false, true}) {
        QImage image = mixedImage(301, 120, alpha);
        for (int dpm : {0, 5669}) {
            if (dpm > 0) {
                image.setDotsPerMeterX(dpm);
                // The axes get different values so that swapping them would show. The 0 pass
                // leaves the image's own resolution and has to run first, since the image keeps
                // what is set here.
                image.setDotsPerMeterY(dpm + 1);
            }
            const std::optional<EncodedImage> encoded = ImageEncoder::encode(image, ExportImageFormat::png, 0.9);
            ASSERT_TRUE(encoded);
            expectSameAsQt(encoded->bytes, true, alpha ? "library RGBA" : "library RGB");
        }
    }
    // Qt's writer filters rows adaptively (sub, up, average, Paeth) and splits the data into
    // many chunks; such files read fast too, with the same pixels.
    for (bool alpha : {false, true})
        expectSameAsQt(qtPng(mixedImage(257, 200, alpha), 89), true, "Qt's writer");
}

TEST(CaptureImageReader, LeavesEveryOtherOrDamagedFileToQt)
{
    const QByteArray good = ImageEncoder::encode(mixedImage(64, 48, false), ExportImageFormat::png, 0.9)->bytes;
    QByteArray badChecksum = good;
    // A PNG ends with a 12-byte end chunk, and the 4 bytes before it are the checksum of the
    // previous chunk. Byte size - 20 is therefore still data, which no longer fits its checksum.
    badChecksum[good.size() - 20] = char(badChecksum[good.size() - 20] ^ 0x40);
    QByteArray badHeaderChecksum = good;
    // The signature, length and type take 16 bytes and the width 4, so byte 20 is the top byte of
    // the height: 48 turns into 16777264 while the checksum stays the same.
    badHeaderChecksum[20] = char(badHeaderChecksum[20] ^ 1);
    QByteArray trailing = good + QByteArray("garbage");

    QImage gray(40, 30, QImage::Format_Grayscale8);
    gray.fill(128);
    QImage indexed = mixedImage(40, 30, false).convertToFormat(QImage::Format_Indexed8);
    // At 64 bits per pixel this is the case that takes the conversion to 8 bits per channel in
    // expectSameAsQt.
    QImage deep(40, 30, QImage::Format_RGBA64);
    deep.fill(QColor(10, 20, 30, 40));
    QImage withText = mixedImage(40, 30, false);
    withText.setText(QStringLiteral("Title"), QStringLiteral("text chunk"));
    QImage srgb = mixedImage(40, 30, false);
    srgb.setColorSpace(QColorSpace::SRgb);

    const struct {
        QByteArray data;
        const char* what;
    } cases[] = {
        {good.left(good.size() - 1), "truncated end"},
        {good.left(good.size() / 2), "truncated data"},
        {badChecksum, "damaged image data"},
        {badHeaderChecksum, "damaged header"},
        {trailing, "bytes after the end"},
        {QByteArray("not a png at all"), "not a png"},
        {QByteArray(), "empty"},
        {qtPng(gray, 89), "grey"},
        {qtPng(indexed, 89), "palette"},
        {qtPng(deep, 89), "16-bit"},
        {qtPng(withText, 89), "text chunk"},
    };
    for (const auto& c : cases)
        expectSameAsQt(c.data, false, c.what);
    // Qt's sRGB chunk is one the fast path knows.
    expectSameAsQt(qtPng(srgb, 89), true, "colour space");
}

TEST(CaptureImageReader, RespectsQtsAllocationLimit)
{
    const QByteArray png = ImageEncoder::encode(mixedImage(1100, 1000, false), ExportImageFormat::png, 0.9)->bytes;
    const int saved = QImageReader::allocationLimit();
    // The limit counts megabytes and applies to the whole process. The image needs 1100 x 1000 x 4
    // = 4,400,000 bytes, well over one megabyte, though its PNG may be smaller.
    QImageReader::setAllocationLimit(1);
    {
        const test::ExpectQtWarning refused(QStringLiteral("exceeds the current allocation limit"));
        EXPECT_FALSE(CaptureImageReader::decodePlainPng(png));
        EXPECT_TRUE(referenceRead(png).isNull());
    }
    QImageReader::setAllocationLimit(saved);
    // The same bytes decode once the old limit is back, so the refusal came from the limit and not
    // from the file.
    EXPECT_TRUE(CaptureImageReader::decodePlainPng(png));
}
