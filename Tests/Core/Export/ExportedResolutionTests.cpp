/*
 * Follows a capture through rendering, encoding and reading back, and checks what other programs
 * will see: the colour of transparent margins in a JPEG, and the resolution written in files and
 * on the clipboard. grabLike makes the capture, rendered runs the real ExportRenderer with plain
 * settings, and ImageEncoder or ClipboardWriter produces the bytes. These are read again by Qt, by
 * ImageImportService and, where it is installed, by the separate djpeg program. Both tests run at
 * 1x and 2x, so a scale that gets lost on the way shows up as a wrong size or density.
 */
#include "Export/ClipboardWriter.h"
#include "Export/ExportRenderer.h"
#include "Export/ImageEncoder.h"
#include "Models/AnnotationDocumentState.h"
#include "Storage/ImageImportService.h"
#include "Support/FakeClipboard.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>

using namespace quillora;
using namespace quillora::test;

namespace {

// A capture as a grab of a 24-bit root gives it: RGB32 with the fourth byte 0.
QImage grabLike(int width, int height, QRgb colour)
{
    // Pixels are written as raw numbers with the top byte masked to 0. Code that took this byte
    // for alpha would see the whole capture as transparent, and the red centre checked below would
    // be lost.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = colour & 0x00FFFFFFu;
    }
    return image;
}

// Holds every render option but the base image, the state and the scale constant, with image-only
// output, so differences between tests come from those three.
std::optional<QImage> rendered(const QImage& base, const AnnotationDocumentState& state, double scale)
{
    return ExportRenderer::render(base, state, {}, scale, CopyMode::imageOnly, FooterTheme::light, false, std::nullopt);
}

int dotsPerInch(const QImage& image)
{
    // An inch is 0.0254 m. Qt keeps whole dots per metre, so the product is slightly off and has
    // to be rounded: 3780 * 0.0254 = 96.012 gives 96.
    return int(std::lround(image.dotsPerMeterX() * 0.0254));
}

// The pixel at (x, y) of djpeg's PPM output, when djpeg is installed.
std::optional<QRgb> djpegPixel(const QByteArray& jpeg, int x, int y)
{
    const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    // No value means that djpeg is not there and the caller skips the check.
    if (djpeg.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(djpeg, {QStringLiteral("-pnm")});
    process.write(jpeg);
    // The JPEG goes in through standard input; closing it tells djpeg that the data has ended,
    // otherwise it would wait for more until the timeout.
    process.closeWriteChannel();
    // A djpeg that is installed but fails must not look like a missing one. The near-black colour
    // returned here cannot pass the test for white.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return qRgb(1, 2, 3);
    const QImage image = QImage::fromData(process.readAllStandardOutput(), "PPM");
    return image.isNull() ? qRgb(1, 2, 3) : image.pixel(x, y);
}

// The tolerance applies to each channel separately, since JPEG does not keep exact values. Alpha
// is ignored.
bool nearColour(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

TEST(ExportedJpeg, TransparentMarginsAreWhiteAsTheEditorShowsThem)
{
    // 60 x 40 points of red with 20 transparent points around it, at 1x and 2x.
    AnnotationDocumentState state;
    // Given in points, so the margin is 20 pixels at 1x and 40 at 2x.
    state.canvasExpansion = CanvasExpansion(20, 20, 20, 20, CanvasExpansionFill::transparent);
    for (const double scale : {1.0, 2.0}) {
        const int s = int(scale);
        const std::optional<QImage> image = rendered(grabLike(60 * s, 40 * s, qRgb(220, 30, 40)), state, scale);
        ASSERT_TRUE(image);
        // 60 + 20 + 20 by 40 + 20 + 20 points: 100 x 80 pixels at 1x and 200 x 160 at 2x.
        ASSERT_EQ(image->size(), QSize(100 * s, 80 * s));
        // The margin is still transparent after rendering, so the white found later comes from the
        // JPEG step and not from the canvas.
        ASSERT_EQ(qAlpha(image->pixel(2, 2)), 0);
        const std::optional<EncodedImage> jpeg = ImageEncoder::encode(*image, ExportImageFormat::jpeg, 0.9);
        ASSERT_TRUE(jpeg && jpeg->format == ExportImageFormat::jpeg);
        const QImage decoded = QImage::fromData(jpeg->bytes, "JPEG");
        ASSERT_EQ(decoded.size(), image->size());
        // Points near the top-left corner, in the middle of the left margin and near the
        // bottom-right corner; at 2x they are (2, 2), (20, 80) and (194, 154).
        for (const QPoint margin : {QPoint(2, 2), QPoint(10 * s, 40 * s), QPoint(97 * s, 77 * s)}) {
            EXPECT_TRUE(nearColour(decoded.pixel(margin), qRgb(255, 255, 255), 6))
                << scale << "x at " << margin.x() << "," << margin.y() << ": " << std::hex << decoded.pixel(margin);
        }
        // The centre of the picture is still red, so white went under the transparent parts and
        // not over the capture.
        EXPECT_TRUE(nearColour(decoded.pixel(50 * s, 40 * s), qRgb(220, 30, 40), 12)) << scale;
        // A second decoder, so the result does not rest on Qt reading its own idea of the file.
        if (const std::optional<QRgb> fromDjpeg = djpegPixel(jpeg->bytes, 2, 2)) {
            EXPECT_TRUE(nearColour(*fromDjpeg, qRgb(255, 255, 255), 6)) << std::hex << *fromDjpeg;
        }
        saveForInspection(decoded, QStringLiteral("jpeg-transparent-margins-%1x").arg(s));
    }
}

TEST(ExportedResolution, FilesAndClipboardSayTheCaptureScaleAndImportReadsItBack)
{
    for (const double scale : {1.0, 2.0}) {
        // 96 dpi stands for 1x, so a 2x capture has to say 192.
        const int dpi = int(96 * scale);
        const QImage capture = grabLike(int(120 * scale), int(80 * scale), qRgb(30, 120, 200));
        const std::optional<QImage> image = rendered(capture, AnnotationDocumentState(), scale);
        ASSERT_TRUE(image);
        for (const ExportImageFormat format :
             {ExportImageFormat::png, ExportImageFormat::jpeg, ExportImageFormat::heic, ExportImageFormat::webp}) {
            const std::optional<EncodedImage> file = ImageEncoder::encode(*image, format, 0.9);
            // The encoder can hand back PNG in place of another format, so the format is checked
            // before the result counts as a test of that format.
            ASSERT_TRUE(file && file->format == format);
            const std::string name = rawValue(format).toStdString();
            // HEIC and WebP keep it in an Exif block, which Qt's readers do not read.
            if (format != ExportImageFormat::heic && format != ExportImageFormat::webp) {
                EXPECT_EQ(dotsPerInch(QImage::fromData(file->bytes)), dpi) << name << " at " << scale;
            }
            // Import is checked for all four formats, including the two whose density Qt's reader
            // does not give.
            const Expected<ImportedImage> imported = ImageImportService::decode(file->bytes, QStringLiteral("t"));
            ASSERT_TRUE(imported) << name;
            EXPECT_EQ(imported->scaleFactor, scale) << name;
        }
        // A fresh capture put on the clipboard as it is, not rendered, says it too.
        FakeClipboard clipboard;
        ASSERT_TRUE(ClipboardWriter::writeImageOnly(capture, scale, clipboard));
        // What lands on the clipboard is PNG, the form another program would ask for.
        const QByteArray png = clipboard.data(QStringLiteral("image/png"));
        EXPECT_EQ(dotsPerInch(QImage::fromData(png, "PNG")), dpi) << scale;
        // Pasting the capture back must give its scale again, or a 2x capture would return as a 1x
        // image of twice the size.
        const Expected<ImportedImage> pasted = ImageImportService::decode(png, QStringLiteral("t"));
        ASSERT_TRUE(pasted);
        EXPECT_EQ(pasted->scaleFactor, scale);
    }
}
