/*
 * Puts rich and image-only copies on the system clipboard and reads them back through xclip, a
 * separate X client, so the checks see what the selection really delivers. This process owns the
 * selection and has to answer xclip's requests, so readWithXclip runs an event loop instead of
 * blocking. The tests share one clipboard, and each writes its own content before reading. They
 * compare the formats offered, the bytes and decoded pixels, and how often a deferred format is
 * produced.
 */
#include "Export/ClipboardWriter.h"
#include "Export/ImageEncoder.h"
#include "Models/AnnotationDocument.h"
#include "Platform/QtClipboard.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace quillora;

namespace {

// Runs xclip as another X client while this process's event loop keeps answering its requests
// for the selection, as a real paste in another program would.
QByteArray readWithXclip(const QString& target)
{
    QProcess xclip;
    QEventLoop loop;
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&xclip, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // Bounds the wait, so a transfer that stalls cannot hang the test run.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), target, QStringLiteral("-o")});
    loop.exec();
    // Still running here means the loop was ended by something other than a normal finish, such as
    // the timer. The process is killed and reaped before its QProcess is destroyed, and partial
    // output is dropped.
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    // xclip exits with an error when the target is not offered, so a missing format reads as an
    // empty array.
    return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}

} // namespace

TEST(RichClipboardX11Test, AnotherProgramReadsTheRichItem)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 120, 220));
    AnnotationDocument document;
    document.addAnnotation(
        AnnotationItem(AnnotationKind::NumberedPin{Point(40, 40), std::nullopt, QStringLiteral("Fix the caption")}),
        false);
    document.addAnnotation(AnnotationItem(AnnotationKind::NumberedPin{Point(90, 40), std::nullopt,
                                                                      QString::fromUtf8("Zweite Zeile \xE2\x9C\x93")}),
                           false);

    // Built with the same arguments as the copy below, to have the expected PNG bytes at hand. The
    // later comparison relies on both builds encoding the image identically.
    const std::optional<ClipboardPayload> payload =
        ClipboardWriter::buildPayload(image, document.state(), document.numberedPins(), 2, CopyMode::richPaste,
                                      FooterTheme::light, false, std::nullopt);
    ASSERT_TRUE(payload && payload->pngData);
    ASSERT_TRUE(ClipboardWriter::copyToClipboard(image, document.state(), document.numberedPins(), 2,
                                                 CopyMode::richPaste, FooterTheme::light, false, std::nullopt,
                                                 Clipboard::system()));

    // TARGETS is the standard X request for the list of formats an owner offers; xclip prints one
    // name a line. The newline at the end leaves an empty name, which does no harm to the lookups.
    const QList<QByteArray> targets = readWithXclip(QStringLiteral("TARGETS")).split('\n');
    QStringList names;
    for (const QByteArray& target : targets)
        names.append(QString::fromUtf8(target.trimmed()));
    for (const char* type : {"text/rtf", "application/rtf", "text/html", "image/png", "text/plain"})
        EXPECT_TRUE(names.contains(QLatin1String(type))) << type << " in " << names.join(' ').toStdString();
    // A rich copy leaves TIFF out, unlike the image-only copy in the next test.
    EXPECT_FALSE(names.contains(QStringLiteral("image/tiff")));

    // The pins come out as numbered lines in the order they were added. The check mark, three
    // bytes in UTF-8, shows that text beyond Latin-1 survives the transfer.
    EXPECT_EQ(QString::fromUtf8(readWithXclip(QStringLiteral("text/plain"))),
              QString::fromUtf8("1. Fix the caption\n2. Zweite Zeile \xE2\x9C\x93"));
    const QByteArray png = readWithXclip(QStringLiteral("image/png"));
    EXPECT_EQ(png, *payload->pngData);
    EXPECT_EQ(QImage::fromData(png, "png").size(), QSize(320, 200));
    EXPECT_TRUE(readWithXclip(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
}

// The TIFF is made only when a program asks; the PNG is the one given (the library's bytes) or
// encoded here.
TEST(RichClipboardX11Test, ImageCopyOffersPngAndTiff)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The last pixel of the 64 x 48 image differs from the white fill, so a cropped, flipped or
    // blank result is noticed.
    image.setPixel(63, 47, qRgb(200, 10, 30));
    const std::optional<EncodedImage> encoded = ImageEncoder::encode(image, ExportImageFormat::png, 0.9);
    ASSERT_TRUE(encoded);
    for (const bool handed : {false, true}) {
        SCOPED_TRACE(handed ? "handed PNG" : "PNG encoded for the clipboard");
        // The 2 is the scale: 2 x 96 = 192 dpi, or about 7559 dots per metre. The resolution check
        // below turns that back with 0.0254, and its tolerance absorbs the rounding to whole dots.
        ASSERT_TRUE(handed ? ClipboardWriter::writeImageOnly(encoded->bytes, 2, Clipboard::system())
                           : ClipboardWriter::writeImageOnly(image, 2, Clipboard::system()));
        const QByteArray targets = readWithXclip(QStringLiteral("TARGETS"));
        EXPECT_TRUE(targets.contains("image/png"));
        EXPECT_TRUE(targets.contains("image/tiff"));
        const QByteArray png = readWithXclip(QStringLiteral("image/png"));
        // Only handed bytes have to come back unchanged; for the other overload the decoded pixel
        // is what counts.
        if (handed) {
            EXPECT_EQ(png, encoded->bytes);
        }
        EXPECT_EQ(QImage::fromData(png, "png").pixel(63, 47), qRgb(200, 10, 30));
        const QImage tiff = QImage::fromData(readWithXclip(QStringLiteral("image/tiff")), "tiff");
        EXPECT_EQ(tiff.size(), QSize(64, 48));
        EXPECT_EQ(tiff.pixel(63, 47), qRgb(200, 10, 30));
        // The PNG's resolution: 96 dpi a logical pixel.
        EXPECT_NEAR(tiff.dotsPerMeterX() * 0.0254, 192, 0.5);
    }
}

// Another program asking again and again for the TIFF, as a paste that retries does: the TIFF is
// made once for the item and every answer is the same bytes (each a transfer in parts, as large
// data goes over X11).
TEST(RichClipboardX11Test, RepeatedTiffRequestsGetTheOneMadeTiff)
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 235));
    image.setPixel(1599, 999, qRgb(200, 10, 30));
    const std::optional<EncodedImage> png = ImageEncoder::encode(image, ExportImageFormat::png, 0.9);
    ASSERT_TRUE(png);
    ASSERT_TRUE(ClipboardWriter::writeImageOnly(png->bytes, 2, Clipboard::system()));
    const QByteArray first = readWithXclip(QStringLiteral("image/tiff"));
    // Three bytes a pixel make 4,800,000 bytes, so a result above that holds at least the raw RGB
    // data and is large enough to need a transfer in parts.
    ASSERT_GT(first.size(), 1600 * 1000 * 3);
    EXPECT_EQ(readWithXclip(QStringLiteral("image/tiff")), first);
    EXPECT_EQ(QImage::fromData(first, "tiff").pixel(1599, 999), qRgb(200, 10, 30));

    // Shared ownership, because the clipboard can keep the callback after this test has returned.
    const auto runs = std::make_shared<std::atomic<int>>(0);
    ClipboardItem item;
    item.add(QStringLiteral("image/png"), png->bytes);
    item.addDeferred(DeferredFlavour(QStringLiteral("image/tiff"), [runs, first] {
        ++*runs;
        return first;
    }));
    // Replaces the writer's item with one whose TIFF callback counts its runs, which the byte
    // comparison above cannot show.
    ASSERT_TRUE(Clipboard::system().write(item));
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(readWithXclip(QStringLiteral("image/tiff")), first) << "request " << i;
    // Five xclip processes asked, one after another, so a single run means the later answers came
    // from the kept result.
    EXPECT_EQ(*runs, 1);
}
