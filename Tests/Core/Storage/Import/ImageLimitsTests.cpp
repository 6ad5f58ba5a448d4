// Every way an image reaches the program applies the same limits: the bitmap caps, and a bound
// on the pixels a file of its size can hold, checked before anything is allocated for them.
#include "Core/Export/EncodingTestSupport.h"
#include "Support/FakeClipboard.h"
#include "Support/ImageBombs.h"

#include "Platform/HeifEncoder.h"
#include "Platform/HeifInspector.h"
#include "Platform/ImageLimits.h"
#include "Platform/PngEncoder.h"
#include "Platform/QtClipboard.h"
#include "Storage/CaptureImageReader.h"
#include "Storage/ImageImportService.h"
#include "Support/ExpectedMatchers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QColorSpace>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>

#include <libheif/heif.h>

#include <cstring>

using namespace quillora;
using namespace quillora::test;

namespace {

// Overwrites four existing bytes, high byte first, as HEIF stores its numbers: 16 becomes 00 00 00
// 10. The array is not extended, so the caller must leave room for four bytes.
void putBig32(QByteArray& data, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = char(value >> (24 - 8 * i));
}

// The low byte goes first, as BMP wants it: 16384 is 0x4000 and becomes 00 40 00 00.
void putLittle32(QByteArray& data, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = char(value >> (8 * i));
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// A small JPEG cut short, whose frame header claims the size.
QByteArray truncatedJpegClaiming(int width, int height)
{
    // After the FF C0 marker come two bytes of length and one of precision, so the height starts
    // at 5 and the width at 7, each in two bytes with the high one first. A claimed side can
    // therefore be at most 65535. Cutting 200 bytes off the end leaves the header whole.
    QByteArray jpeg = encoded(photoLike(64, 64), "jpeg");
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    EXPECT_GT(frame, 0);
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width);
    return jpeg.left(jpeg.size() - 200);
}

// An 8-bit run-length BMP of that size whose data ends the bitmap at once.
QByteArray rleBmpClaiming(int width, int height)
{
    // A file header of 14 bytes, an info header of 40, a palette of 256 entries of 4 bytes and 2
    // bytes of data make 1080 bytes. Run-length data may end early, so so small a file can claim
    // any size without being malformed in its headers.
    QByteArray bmp(14 + 40 + 1024 + 2, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    putLittle32(bmp, 2, quint32(bmp.size()));
    // The pixel data starts after both headers and the palette, at 1078.
    putLittle32(bmp, 10, 14 + 40 + 1024);
    putLittle32(bmp, 14, 40);
    putLittle32(bmp, 18, quint32(width));
    putLittle32(bmp, 22, quint32(height));
    bmp[26] = 1; // planes
    bmp[28] = 8; // bits per pixel
    bmp[30] = 1; // BI_RLE8
    putLittle32(bmp, 34, 2);
    putLittle32(bmp, 46, 256);
    // The end marker is the pair 0, 1. The 0 is already there from the fill.
    bmp[bmp.size() - 1] = 1; // end of bitmap
    return bmp;
}

// A GIF whose screen claims the size and whose one frame is a single pixel.
QByteArray gifClaiming(int width, int height)
{
    QByteArray gif("GIF89a");
    // GIF stores the screen size as two 16-bit numbers, low byte first, so 16384 is written as 00
    // 40.
    gif += char(width & 0xFF);
    gif += char(width >> 8);
    gif += char(height & 0xFF);
    gif += char(height >> 8);
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end.
    gif += QByteArray("\x80\x00\x00"
                      "\x00\x00\x00\xff\xff\xff"
                      "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                      "\x02\x02\x44\x01\x00\x3b",
                      25);
    return gif;
}

// A valid 16-bit PNG, beyond Qt's default 128 MiB once read.
QByteArray deepPng(int width, int height)
{
    // Four channels of 16 bits are 8 bytes per pixel, so 4096 x 4608 takes 144 MiB while being
    // read, and half of that once reduced to 8 bits per channel.
    QImage deep(width, height, QImage::Format_RGBA64);
    deep.fill(QColor(10, 200, 30, 255));
    return encoded(deep, "png");
}

} // namespace

TEST(ImageLimits, EveryReaderRefusesWhatIsTooLargeOrImplausibleAndReadsWhatIsNot)
{
    const struct {
        const char* what;
        QByteArray data;
        bool accepted;
    } cases[] = {
        {"PNG claiming 16384 x 16384 in a few bytes", pngClaiming(16384, 16384), false},
        {"PNG 300000 x 4, wider than any side we keep", pngClaiming(300000, 4), false},
        {"PNG 20000 x 20000, more pixels than we keep", pngClaiming(20000, 20000), false},
        {"truncated JPEG claiming 16384 x 16384", truncatedJpegClaiming(16384, 16384), false},
        {"run-length BMP claiming 16384 x 16384", rleBmpClaiming(16384, 16384), false},
        {"GIF claiming a 16384 x 16384 screen", gifClaiming(16384, 16384), false},
        {"small JPEG", encoded(photoLike(64, 48), "jpeg"), true},
        {"small JPEG cut short", encoded(photoLike(64, 48), "jpeg").chopped(40), false},
        {"progressive JPEG",
         [] {
             // Progressive files use another frame marker than the baseline FF C0, so this row
             // catches a size check that knows only the baseline kind.
             QByteArray bytes;
             QBuffer buffer(&bytes);
             buffer.open(QIODevice::WriteOnly);
             QImageWriter writer(&buffer, "jpeg");
             writer.setProgressiveScanWrite(true);
             writer.write(photoLike(64, 48));
             return bytes;
         }(),
         true},
        {"small BMP", encoded(screenshotLike(64, 48), "bmp"), true},
        {"GIF of one pixel", gifClaiming(1, 1), true},
        {"16-bit PNG 4096 x 4608", deepPng(4096, 4608), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One timer covers the three readers below, which must agree on each row: the importer,
        // the capture reader and the clipboard import.
        QElapsedTimer timer;
        timer.start();
        const Expected<ImportedImage> imported = ImageImportService::decode(c.data);
        EXPECT_EQ(bool(imported), c.accepted);
        if (imported) {
            EXPECT_LE(imported->image.depth(), 32) << "8 bits per channel";
        }
        const std::optional<QImage> library = CaptureImageReader::decode(c.data, int(BitmapLimits::maxSide));
        EXPECT_EQ(library.has_value(), c.accepted);
        if (library) {
            EXPECT_LE(library->depth(), 32);
        }

        FakeClipboard clipboard;
        ClipboardItem item;
        // Each row is labelled image/png, even the JPEG, BMP and GIF ones. The accepted ones must
        // still be read, so the content decides and not the label.
        item.add(QStringLiteral("image/png"), c.data);
        clipboard.replaceFromOutside(item);
        EXPECT_EQ(ImageImportService::readFromClipboard(clipboard).has_value(), c.accepted);
        EXPECT_LT(timer.elapsed(), 10000);
    }
}

TEST(ImageLimits, TheClipboardsOwnImageMeetsTheSameLimits)
{
    FakeClipboard clipboard;
    // At 4 bytes per pixel this image takes only 4.8 MB, so it is its side that must be refused,
    // not its memory. The pixels are left unset because only the size matters.
    clipboard.platformImage = QImage(300000, 4, QImage::Format_RGB32);
    EXPECT_FALSE(ImageImportService::readFromClipboard(clipboard));
    clipboard.platformImage = QImage(300, 4, QImage::Format_RGB32);
    EXPECT_TRUE(ImageImportService::readFromClipboard(clipboard));

    // The real clipboard decodes another program's data itself: it checks the size first.
    QtClipboard system;
    for (const auto& [data, accepted] :
         {std::pair{pngClaiming(16384, 16384), false}, std::pair{pngClaiming(300000, 4), false},
          std::pair{*PngEncoder::encode(screenshotLike(30, 20)), true}}) {
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("image/png"), data);
        // The clipboard takes ownership of the QMimeData, so it is not deleted here. Each round
        // replaces what the round before has set.
        QGuiApplication::clipboard()->setMimeData(mime);
        const std::optional<QImage> image = system.image();
        EXPECT_EQ(image.has_value(), accepted);
    }
}

TEST(ImageLimits, QtsReaderIsAllowedAsFarAsOurLimitsAtSixteenBitsPerChannel)
{
    EXPECT_EQ(QImageReader::allocationLimit(), ImageLimits::readerAllocationMegabytes);
    // 8 bytes are one pixel of four 16-bit channels. The megabytes are widened to 64 bits before
    // the shift, as 2048 or more would overflow a 32-bit int.
    EXPECT_GE(std::int64_t(ImageLimits::readerAllocationMegabytes) << 20, BitmapLimits::maxPixels * 8);
}

namespace {

// A plain HEIC whose declared size is smaller than its coded picture.
QByteArray heicDeclaring(int width, int height)
{
    // In the file the type name is followed by 4 bytes of version and flags, then the width and
    // the height. Overwriting them in place keeps the file's length, so the offsets stored
    // elsewhere in it stay valid.
    QByteArray heic = heicTile(qRgb(200, 40, 40));
    const qsizetype ispe = heic.indexOf("ispe");
    putBig32(heic, ispe + 8, quint32(width));
    putBig32(heic, ispe + 12, quint32(height));
    return heic;
}

} // namespace

TEST(ImageLimits, HeicGridsAndTilesAreCheckedAtTheSizeTheyDecodeTo)
{
    if (!HeifEncoder::isAvailable())
        GTEST_SKIP() << "libheif has no HEVC encoder here";
    // A grid of acceptable size comes first, to show that the helper builds a readable file. The
    // refusal of the large one can then be put down to its size.
    const QByteArray grid = heicGridClaiming(128, 128);
    const Expected<ImportedImage> whole = ImageImportService::decode(grid);
    ASSERT_TRUE(whole) << whole.error().message.toStdString();
    EXPECT_EQ(whole->image.size(), QSize(128, 128));
    EXPECT_TRUE(HeifInspector::decodedSizesWithin(grid, BitmapLimits::maxPixels, BitmapLimits::maxSide));

    QElapsedTimer timer;
    timer.start();
    const Expected<ImportedImage> bomb = ImageImportService::decode(heicGridClaiming(17000, 17000));
    ASSERT_THAT(bomb, HasError(ErrorCode::importTooLarge));
    // A limit this short is meant to show that the refusal comes from the claimed size, before
    // tiles are decoded.
    EXPECT_LT(timer.elapsed(), 2000);

    // The coded picture counts, not the declared size.
    const QByteArray small = heicDeclaring(16, 16);
    // The declared 16 x 16 is 256 pixels and would pass these limits, so the refusal shows that
    // the coded picture is measured. With 64 x 64 allowed, the same file passes.
    EXPECT_FALSE(HeifInspector::decodedSizesWithin(small, 1024, 32));
    EXPECT_TRUE(HeifInspector::decodedSizesWithin(small, 64 * 64, 64));
    // A file cut in half gives no sizes to rely on, and that counts as not within the limits.
    EXPECT_FALSE(HeifInspector::decodedSizesWithin(small.left(small.size() / 2), 64 * 64, 64));
}

TEST(ImageLimits, HeifKeepsItsColourSpaceAndResolution)
{
    // The length of 70 is needed because the data begins with a zero byte: without it the array
    // would be empty.
    const QByteArray exif("\0\0\0\0MM\0\x2a\0\0\0\x08\0\x03"
                          "\x01\x1a\0\x05\0\0\0\x01\0\0\0\x32"
                          "\x01\x1b\0\x05\0\0\0\x01\0\0\0\x3a"
                          "\x01\x28\0\x03\0\0\0\x01\0\x02\0\0"
                          "\0\0\0\0"
                          "\0\0\0\x90\0\0\0\x01"
                          "\0\0\0\x48\0\0\0\x01",
                          70);
    const std::optional<std::pair<double, double>> dpi = HeifInspector::exifResolution(exif);
    ASSERT_TRUE(dpi);
    // The two directions are kept apart, here 144 and 72. The scale rule then goes by the larger
    // one and gives 2.
    EXPECT_EQ(*dpi, std::make_pair(144.0, 72.0));
    EXPECT_DOUBLE_EQ(ImageImportService::scaleFactorForResolution(dpi->first, dpi->second), 2.0);
    EXPECT_FALSE(HeifInspector::exifResolution(exif.left(40)));

    // The skip stands here and not at the top, so the EXIF checks above run even without an
    // encoder.
    if (!HeifEncoder::isAvailable())
        GTEST_SKIP() << "libheif has no HEVC encoder here";
    // A HEIC with an embedded Display P3 profile, as cameras write it.
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    ASSERT_EQ(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code, heif_error_Ok);
    ASSERT_EQ(heif_image_create(32, 32, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code, heif_error_Ok);
    ASSERT_EQ(heif_image_add_plane(image, heif_channel_interleaved, 32, 32, 8).code, heif_error_Ok);
    // libheif may pad its rows, so each row starts at y * stride while only its 96 bytes of pixels
    // (32 x 3) are filled.
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < 32; ++y)
        std::memset(plane + y * stride, 120, 32 * 3);
    const QByteArray profile = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    // The profile has to be attached before encoding, which writes the image together with what it
    // carries at that moment.
    ASSERT_EQ(heif_image_set_raw_color_profile(image, "prof", profile.constData(), std::size_t(profile.size())).code,
              heif_error_Ok);
    ASSERT_EQ(heif_context_encode_image(context, image, encoder, nullptr, nullptr).code, heif_error_Ok);
    QByteArray heic;
    // libheif takes a plain function pointer, so the lambda cannot capture anything. The target
    // array arrives through the last argument, the pointer given to heif_context_write.
    heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* target) {
                           static_cast<QByteArray*>(target)->append(static_cast<const char*>(data), qsizetype(size));
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                       }};
    ASSERT_EQ(heif_context_write(context, &writer, &heic).code, heif_error_Ok);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);

    const Expected<ImportedImage> decoded = ImageImportService::decode(heic);
    ASSERT_TRUE(decoded);
    // Fails if the decoder returns the pixels without the embedded profile, since the same numbers
    // would then stand for other colours.
    EXPECT_EQ(decoded->image.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
}
