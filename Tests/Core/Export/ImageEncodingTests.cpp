/*
 * Encodes generated images in each export format, decodes them again and measures the difference,
 * then forces the encoders to fail and checks what takes their place. The first tests use the
 * normal backends, and two of them call the JPEG and HEIC encoders directly, so that a fallback
 * cannot hide a fault in the parallel or tiled paths. The later ones install a ScopedBackends,
 * whose RefusingCodec turns down chosen formats and whose cwebp list decides whether an external
 * encoder is found. ImageEncoder then reports in its result which format it really wrote.
 */
#include "EncodingTestSupport.h"
#include "FakeCwebp.h"

#include "Export/ImageEncoder.h"
#include "Platform/EncoderBackends.h"
#include "Platform/HeifDecoder.h"
#include "Platform/HeifEncoder.h"
#include "Platform/JpegEncoder.h"
#include "Platform/QtImageIO.h"
#include "Platform/SystemImageCodec.h"
#include "Rendering/ImageResolution.h"
#include "Storage/ImageImportService.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

using namespace quillora;
using namespace quillora::test;

namespace {

// HEIF goes to the application's own decoder and the rest to Qt. A decoding error gives a null
// image, which the callers' size checks catch before any pixel is compared.
QImage decodeAny(const QByteArray& bytes)
{
    if (HeifDecoder::canDecode(bytes)) {
        Expected<QImage> image = HeifDecoder::decode(bytes, qint64(1) << 28, qint64(1) << 18);
        return image ? *image : QImage();
    }
    return QImage::fromData(bytes);
}

// Looks at the leading bytes, so a result that is labelled as one format but holds another is
// found out.
bool hasMagic(const QByteArray& bytes, ExportImageFormat format)
{
    switch (format) {
    case ExportImageFormat::png: return bytes.startsWith("\x89PNG\r\n\x1a\n");
    case ExportImageFormat::jpeg: return bytes.startsWith("\xFF\xD8\xFF");
    // A RIFF file has its size in bytes 4 to 7, so the WEBP tag starts at byte 8.
    case ExportImageFormat::webp: return bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP";
    // The first four bytes are the length of the box; its type and the brand follow.
    case ExportImageFormat::heic: return bytes.mid(4, 8) == "ftypheic";
    }
    return false;
}

// A platform codec that cannot write some formats, to drive the fallbacks.
class RefusingCodec final : public ImageCodec {
public:
    // Takes the formats to refuse; the others still go through the real system codec.
    explicit RefusingCodec(QList<ExportImageFormat> refused) : m_refused(std::move(refused)) {}
    std::optional<QByteArray> encode(const QImage& image, ExportImageFormat format,
                                     std::optional<double> quality) const override
    {
        // No value is how a codec reports failure, so the caller sees a refusal just like a real
        // one.
        if (m_refused.contains(format))
            return std::nullopt;
        return m_system.encode(image, format, quality);
    }
    // Agrees with encode, so asking first and simply trying lead to the same fallback.
    bool canEncode(ExportImageFormat format) const override { return !m_refused.contains(format); }

private:
    QList<ExportImageFormat> m_refused;
    SystemImageCodec m_system;
};

// Replaces the encoder backends for one scope. The installed backends are shared by the process,
// so the object has to live as long as the calls it is meant to affect.
class ScopedBackends {
public:
    ScopedBackends(QList<ExportImageFormat> refused, QStringList cwebpPaths)
    {
        EncoderBackends backends;
        backends.codec = std::make_shared<RefusingCodec>(std::move(refused));
        backends.externalWebP.candidatePaths = std::move(cwebpPaths);
        EncoderBackends::install(backends);
    }
    // Runs on an early return from a failed assertion too, so later tests do not inherit the
    // refusals. It clears the override and does not bring back an earlier one, so these objects
    // should not be nested.
    ~ScopedBackends() { EncoderBackends::install(std::nullopt); }
};

QString fakeCwebp()
{
    return installFakeCwebp(sandboxRoot());
}

} // namespace

TEST(ImageEncodingTest, EveryFormatDecodesBackAtTheRightSize)
{
    const QImage image = screenshotLike(320, 200);
    for (ExportImageFormat format : ExportImageFormats::allCases) {
        const std::optional<EncodedImage> encoded = ImageEncoder::encode(image, format, 0.9);
        ASSERT_TRUE(encoded) << rawValue(format).toStdString();
        EXPECT_EQ(encoded->format, format);
        EXPECT_TRUE(hasMagic(encoded->bytes, format)) << rawValue(format).toStdString();
        const QImage decoded = decodeAny(encoded->bytes);
        ASSERT_EQ(decoded.size(), image.size()) << rawValue(format).toStdString();
        // PNG is lossless, so its limit is almost zero; the lossy formats may be off by up to 4 of
        // 255 on average.
        EXPECT_LT(meanChannelDifference(decoded, image), format == ExportImageFormat::png ? 0.001 : 4.0)
            << rawValue(format).toStdString();
    }
    // A null image gives no result, not an empty file.
    EXPECT_FALSE(ImageEncoder::encode(QImage(), ExportImageFormat::png, 0.9));

    // Transparency survives in the formats that have it.
    const QImage translucent = screenshotLike(160, 120, true);
    // JPEG is left out because it has no alpha channel.
    for (ExportImageFormat format : {ExportImageFormat::png, ExportImageFormat::webp, ExportImageFormat::heic}) {
        const std::optional<EncodedImage> encoded = ImageEncoder::encode(translucent, format, 0.9);
        ASSERT_TRUE(encoded);
        const QImage decoded = decodeAny(encoded->bytes).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(decoded.size(), translucent.size()) << rawValue(format).toStdString();
        // The point (5, 5) is inside the 33 x 25 corner painted with alpha 90, and 140 leaves room
        // for lossy alpha. The point (100, 100) is outside it and must stay fully opaque.
        EXPECT_LT(qAlpha(decoded.pixel(5, 5)), 140) << rawValue(format).toStdString();
        EXPECT_EQ(qAlpha(decoded.pixel(100, 100)), 255) << rawValue(format).toStdString();
    }
}

TEST(ImageEncodingTest, LargeJpegStripsJoinIntoOneImage)
{
    // Large enough for the parallel strips; an odd height leaves a short last strip.
    const QImage image = photoLike(1500, 1203);
    const std::optional<QByteArray> jpeg = JpegEncoder::encode(image, 0.9);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->contains("\xFF\xDD")); // restart interval
    // This is the first restart marker. In coded image data a 0xFF byte is followed by a zero, so
    // the pair cannot turn up there by chance.
    EXPECT_TRUE(jpeg->contains("\xFF\xD0"));
    const QImage decoded = QImage::fromData(*jpeg, "jpeg");
    // The sizes must match before the mean is taken, as the comparison loops over the first
    // image's size.
    ASSERT_EQ(decoded.size(), image.size());
    EXPECT_LT(meanChannelDifference(decoded, image), 4.0);
    // Restarts change only the entropy coding: the pixels equal those of one pass over the image.
    const std::optional<QByteArray> onePass = QtImageIO::write(image, "jpeg", 90);
    ASSERT_TRUE(onePass);
    // Both files use quality 90 and the same decoder, so not even a difference of one is allowed;
    // a wrong join between strips would show here.
    EXPECT_EQ(maxChannelDifference(decoded, QImage::fromData(*onePass, "jpeg")), 0);
}

TEST(ImageEncodingTest, LargeHeicIsAGridOfTiles)
{
    // Odd sizes: the edge tiles are padded and the grid cropped back. A 2x capture says 192 dpi.
    QImage image = screenshotLike(2001, 1103);
    ImageResolution::setScale(image, 2);
    const std::optional<QByteArray> heic = HeifEncoder::encode(image, 0.9);
    ASSERT_TRUE(heic);
    EXPECT_TRUE(hasMagic(*heic, ExportImageFormat::heic));
    // An image made of tiles has an item of type grid, and dimg references that tie it to its
    // tiles.
    EXPECT_TRUE(heic->contains("grid"));
    EXPECT_TRUE(heic->contains("dimg"));
    const QImage decoded = decodeAny(*heic);
    ASSERT_EQ(decoded.size(), image.size());
    // An average over two million pixels could hide one misplaced tile, so the corner is measured
    // separately below: 1800 + 201 = 2001 and 950 + 153 = 1103 reach exactly to the last pixel.
    EXPECT_LT(meanChannelDifference(decoded, image), 2.0);
    // Every tile lands where it belongs: the bottom-right corner matches too.
    EXPECT_LT(meanChannelDifference(decoded.copy(1800, 950, 201, 153), image.copy(1800, 950, 201, 153)), 3.0);
    EXPECT_EQ(std::lround(decoded.dotsPerMeterX() * 0.0254), 192);
    // Import turns the density back into a scale: 192 / 96 = 2.
    const Expected<ImportedImage> imported = ImageImportService::decode(*heic, QStringLiteral("grid"));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->scaleFactor, 2);
}

TEST(ImageEncodingTest, HeicAndWebpFallBackToPngAndSaySo)
{
    // The codec refuses both formats and the cwebp list is empty, so nothing is left that could
    // write them.
    const ScopedBackends backends({ExportImageFormat::heic, ExportImageFormat::webp}, {});
    const QImage image = screenshotLike(64, 48);
    for (ExportImageFormat format : {ExportImageFormat::heic, ExportImageFormat::webp}) {
        const std::optional<EncodedImage> encoded = ImageEncoder::encode(image, format, 0.9);
        ASSERT_TRUE(encoded);
        // The result names PNG and not the format asked for, so a caller has to take the file's
        // type from here.
        EXPECT_EQ(encoded->format, ExportImageFormat::png);
        EXPECT_TRUE(hasMagic(encoded->bytes, ExportImageFormat::png));
    }
    EXPECT_FALSE(ImageEncoder::isWebPEncodingAvailable());
}

TEST(ImageEncodingTest, QtWritersStandInWhenThePlatformEncoderFails)
{
    // Refusing PNG and JPEG leaves the platform codec out of both.
    const ScopedBackends backends({ExportImageFormat::png, ExportImageFormat::jpeg}, {});
    const QImage image = screenshotLike(64, 48);
    for (ExportImageFormat format : {ExportImageFormat::png, ExportImageFormat::jpeg}) {
        const std::optional<EncodedImage> encoded = ImageEncoder::encode(image, format, 0.9);
        ASSERT_TRUE(encoded);
        // Unlike HEIC and WebP above, these keep the requested format when the codec refuses.
        EXPECT_EQ(encoded->format, format);
        EXPECT_TRUE(hasMagic(encoded->bytes, format));
        EXPECT_EQ(QImage::fromData(encoded->bytes).size(), image.size());
    }
}

TEST(ImageEncodingTest, ExternalEncoderTakesOverWebp)
{
    // The first path does not exist, so the search has to go on to the second.
    const ScopedBackends backends({ExportImageFormat::webp}, {QStringLiteral("/nonexistent/cwebp"), fakeCwebp()});
    // The codec still refuses WebP; having a working external program is enough.
    EXPECT_TRUE(ImageEncoder::isWebPEncodingAvailable());
    const QString log = QDir(sandboxRoot()).filePath(QStringLiteral("cwebp-encode.log"));
    qputenv("FAKE_CWEBP_LOG", QFile::encodeName(log));
    qputenv("FAKE_CWEBP_MODE", "ok");
    const std::optional<EncodedImage> encoded =
        ImageEncoder::encode(screenshotLike(64, 48), ExportImageFormat::webp, 0.9);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->format, ExportImageFormat::webp);
    EXPECT_TRUE(encoded->bytes.startsWith("RIFF"));

    // The program is found but fails this time, so being available is no promise: the same call
    // now ends in PNG.
    qputenv("FAKE_CWEBP_MODE", "fail");
    const std::optional<EncodedImage> fallback =
        ImageEncoder::encode(screenshotLike(64, 48), ExportImageFormat::webp, 0.9);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->format, ExportImageFormat::png);
    // Both variables would otherwise reach the external programs started by later tests.
    qunsetenv("FAKE_CWEBP_MODE");
    qunsetenv("FAKE_CWEBP_LOG");
}
