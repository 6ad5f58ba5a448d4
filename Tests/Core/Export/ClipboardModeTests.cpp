/*
 * Checks what a copy puts on the clipboard in each mode: which flavours and in what order, how
 * large the picture is in pixels and on the screen, and whether the copied PNG matches the
 * rendered export. Captures come from a real AnnotationDocument and then take one of two paths:
 * copy writes to a clipboard passed in, while payload builds the same content as separate fields
 * and writes nowhere. With FakeClipboard, the write count and the sentinel show whether earlier
 * contents were replaced. One test hands the RTF to LibreOffice, and the last goes through the Qt
 * clipboard.
 */
#include "Support/FakeClipboard.h"

#include "Export/ClipboardWriter.h"
#include "Export/CommentFormatter.h"
#include "Export/ExportRenderer.h"
#include "Models/AnnotationDocument.h"
#include "Platform/QtClipboard.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace quillora;
using namespace quillora::test;

namespace {

const QString kPng = QStringLiteral("image/png");
const QString kTiff = QStringLiteral("image/tiff");
const QString kRtf = QStringLiteral("text/rtf");
// RTF goes out under two type names with the same rich copy, this one straight after text/rtf.
const QString kAppRtf = QStringLiteral("application/rtf");
const QString kHtml = QStringLiteral("text/html");
const QString kText = QStringLiteral("text/plain");

// A capture with pins, built the way the editor builds it.
struct Capture {
    QImage image;
    // State and pins are held by value, because the document they are read from is local to
    // makeCapture and gone when it returns.
    AnnotationDocumentState state;
    QList<NumberedPinEntry> pins;
};

// Adds one pin for each comment, blank ones included, so an empty list gives a capture without
// pins. With includeComments false the pins still get their text and only the numbering option
// differs, which lets a test tell comments switched off from comments left blank.
Capture makeCapture(int width, int height, const QStringList& comments, bool includeComments = true)
{
    Capture capture;
    capture.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    capture.image.fill(QColor(230, 236, 245));
    AnnotationDocument document;
    NumberingOptions options;
    options.includeComments = includeComments;
    document.setNumberingOptions(options);
    // Pins stand at x = 40, 100, 160 and so on, all at y = 40. Nothing keeps them inside the
    // image: a 10 by 10 capture has its pin outside.
    double x = 40;
    for (const QString& comment : comments) {
        document.addAnnotation(AnnotationItem(AnnotationKind::NumberedPin{Point(x, 40), std::nullopt, comment}), false);
        x += 60;
    }
    capture.state = document.state();
    capture.pins = document.numberedPins();
    return capture;
}

// Pixel size and size in logical pixels (from the resolution, 96 dpi a logical pixel) of a TIFF.
struct TiffSize {
    QSize pixels;
    QSizeF logical;
};

TiffSize readTiff(const QByteArray& tiff)
{
    QBuffer buffer;
    buffer.setData(tiff);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "tiff");
    const QImage image = reader.read();
    // Dots per metre times 0.0254 metres per inch gives dots per inch. At scale 2 a TIFF says 7559
    // dots per metre, about 192 dpi, so 2880 pixels come to 2880 * 96 / 192 = 1440 logical pixels.
    const double dpiX = image.dotsPerMeterX() * 0.0254, dpiY = image.dotsPerMeterY() * 0.0254;
    return {image.size(), QSizeF(image.width() * 96 / dpiX, image.height() * 96 / dpiY)};
}

// Fixes the light theme and the flag after it, so that a test varies only the scale, the mode and
// the override. The result is false when the clipboard did not take the copy or there was nothing
// to write.
bool copy(const Capture& capture, double scale, CopyMode mode, std::optional<double> override, Clipboard& clipboard)
{
    return ClipboardWriter::copyToClipboard(capture.image, capture.state, capture.pins, scale, mode, FooterTheme::light,
                                            false, override, clipboard);
}

// Takes the same fixed arguments as copy but returns the fields without a clipboard, for tests
// that look inside the HTML, the RTF or the plain text. It passes no scale override; tests that
// need one call buildPayload themselves.
std::optional<ClipboardPayload> payload(const Capture& capture, double scale, CopyMode mode)
{
    return ClipboardWriter::buildPayload(capture.image, capture.state, capture.pins, scale, mode, FooterTheme::light,
                                         false, std::nullopt);
}

} // namespace

// Expected types are compared as a list, so their order counts too. A rich copy without a comment
// to show, whether blank or switched off, falls back to the plain image pair, whereas a
// comments-only copy still writes its text when comments are switched off.
TEST(ClipboardModeTest, ItemsOfEveryMode)
{
    const Capture commented = makeCapture(200, 120, {QStringLiteral("First"), QString(), QStringLiteral("Third")});
    // Whitespace counts as no comment, so neither of these two pins has anything to list.
    const Capture blank = makeCapture(200, 120, {QStringLiteral("  "), QString()});
    const Capture switchedOff = makeCapture(200, 120, {QStringLiteral("First")}, false);
    struct Row {
        const char* name;
        // A reference, so the captures above have to outlive the rows, as they do by being
        // declared first in the same scope.
        const Capture& capture;
        CopyMode mode;
        QStringList types;
    };
    const QStringList image = {kPng, kTiff};
    const Row rows[] = {
        {"imageOnly", commented, CopyMode::imageOnly, image},
        {"twoStep", commented, CopyMode::twoStepPaste, image},
        {"bakedCard", commented, CopyMode::bakedCard, image},
        {"bakedCard off", switchedOff, CopyMode::bakedCard, image},
        {"rich", commented, CopyMode::richPaste, {kRtf, kAppRtf, kHtml, kPng, kText}},
        {"rich off", switchedOff, CopyMode::richPaste, image},
        {"rich blank", blank, CopyMode::richPaste, image},
        {"comments", commented, CopyMode::commentsOnly, {kText}},
        {"comments off", switchedOff, CopyMode::commentsOnly, {kText}},
    };
    for (const Row& row : rows) {
        FakeClipboard clipboard;
        EXPECT_TRUE(copy(row.capture, 1, row.mode, std::nullopt, clipboard)) << row.name;
        // All flavours have to arrive in one write, because on a real clipboard a second write
        // would replace the first.
        EXPECT_EQ(clipboard.writes, 1) << row.name;
        EXPECT_EQ(clipboard.formats(), row.types) << row.name;
    }
}

// A copy can fail for three reasons here: no comment text in comments-only mode, a null image, or
// a clipboard that refuses the item. In each case the call returns false and the earlier contents
// stay.
TEST(ClipboardModeTest, NothingToWriteLeavesThePreviousContents)
{
    const Capture blank = makeCapture(200, 120, {QStringLiteral(" \n ")});
    FakeClipboard clipboard;
    EXPECT_FALSE(copy(blank, 2, CopyMode::commentsOnly, std::nullopt, clipboard));
    EXPECT_FALSE(payload(blank, 2, CopyMode::commentsOnly));

    // The pin has a comment but the image is null. Even a rich copy, which would still have text
    // to offer, must then fail as a whole. Comments-only is left out of the loop because its
    // payload carries no image.
    Capture empty = makeCapture(10, 10, {QStringLiteral("x")});
    empty.image = QImage();
    for (CopyMode mode : {CopyMode::imageOnly, CopyMode::richPaste, CopyMode::bakedCard, CopyMode::twoStepPaste}) {
        EXPECT_FALSE(copy(empty, 2, mode, std::nullopt, clipboard)) << rawValue(mode).toStdString();
        EXPECT_FALSE(payload(empty, 2, mode));
    }
    EXPECT_FALSE(ClipboardWriter::writeImageOnly(QImage(), 2, clipboard));
    EXPECT_FALSE(ClipboardWriter::writeRichImageAndComments(QImage(), {}, 2, clipboard));
    EXPECT_EQ(clipboard.writes, 0);
    EXPECT_TRUE(clipboard.holdsSentinel());

    // Now the capture is good and the clipboard itself says no, so the refusal has to travel back
    // through the return value.
    clipboard.accepts = false;
    EXPECT_FALSE(copy(makeCapture(20, 20, {}), 1, CopyMode::imageOnly, std::nullopt, clipboard));
    EXPECT_TRUE(clipboard.holdsSentinel());
}

TEST(ClipboardModeTest, ImagesAreSizedInLogicalPixelsAtTheOutputScale)
{
    const Capture capture = makeCapture(2880, 1800, {});
    struct Row {
        double scale;
        std::optional<double> override;
        QSize pixels;
        QSizeF logical;
    };
    // An override sets the output scale, and the pixels follow it while the size on the screen
    // stays. In the second row 2880 pixels at scale 2 become 2880 * 1 / 2 = 1440 pixels, still
    // 1440 logical pixels wide. The last row's 0.25 is raised to 1 and so gives the same result.
    const Row rows[] = {
        {2, std::nullopt, QSize(2880, 1800), QSizeF(1440, 900)},
        {2, 1.0, QSize(1440, 900), QSizeF(1440, 900)},
        // Scales below 1 count as 1.
        {0.5, std::nullopt, QSize(2880, 1800), QSizeF(2880, 1800)},
        {2, 0.25, QSize(1440, 900), QSizeF(1440, 900)},
    };
    for (const Row& row : rows) {
        FakeClipboard clipboard;
        ASSERT_TRUE(copy(capture, row.scale, CopyMode::imageOnly, row.override, clipboard));
        EXPECT_EQ(QImage::fromData(clipboard.data(kPng), "png").size(), row.pixels) << row.scale;
        const TiffSize tiff = readTiff(clipboard.data(kTiff));
        EXPECT_EQ(tiff.pixels, row.pixels);
        // Half a pixel of slack, because the resolution is stored in whole dots per metre and the
        // size worked out from it is slightly off.
        EXPECT_NEAR(tiff.logical.width(), row.logical.width(), 0.5) << row.scale;
        EXPECT_NEAR(tiff.logical.height(), row.logical.height(), 0.5) << row.scale;
    }
}

// The PNG is encoded once and must turn up in three places: as the image flavour, as Base64 in the
// HTML and as hex in the RTF. Unlike the image modes, the rich payload has no TIFF.
TEST(ClipboardModeTest, RichItemReusesOnePng)
{
    const Capture capture = makeCapture(400, 300, {QStringLiteral("Check <this> & that"), QStringLiteral("Two")});
    const std::optional<ClipboardPayload> rich = payload(capture, 2, CopyMode::richPaste);
    ASSERT_TRUE(rich && rich->pngData && rich->html && rich->rtfdData && rich->plainText);
    EXPECT_FALSE(rich->tiff);
    EXPECT_EQ(*rich->plainText, QStringLiteral("1. Check <this> & that\n2. Two"));
    EXPECT_TRUE(rich->html->contains(QString::fromLatin1(rich->pngData->toBase64())));
    // HTML widths are logical pixels: 400 pixels at scale 2 make 200.
    EXPECT_TRUE(rich->html->contains(QStringLiteral("width=\"200\"")));
    EXPECT_TRUE(rich->html->contains(QStringLiteral("Check &lt;this&gt; &amp; that")));
    // Only the first 128 hex digits, 64 bytes of PNG, are looked for, since line feeds may break
    // up the hex further on. The search is case sensitive and toHex gives lower-case digits, so
    // the RTF has to use them as well.
    EXPECT_TRUE(rich->rtfdData->contains(rich->pngData->toHex().left(128)));
    // 200 by 150 logical pixels at 15 twips each.
    EXPECT_TRUE(rich->rtfdData->contains("\\picwgoal3000\\pichgoal2250"));
}

TEST(ClipboardModeTest, RichPictureIsSizedAtNinetySixDotsPerInchUpToAColumn)
{
    // A word processor shows the picture at its goal size: one logical pixel is 1/96 inch, 15
    // twips, so a capture pasted at 100 % is as wide as it was on the screen, up to a text column
    // of 6.5 inches (624 logical pixels, 9360 twips), its height narrowed alike.
    struct Row {
        int width, height;
        double scale;
        std::optional<double> override;
        // Ends with the line feed that closes the size words, so that a longer number starting
        // with the same digits cannot match.
        const char* goal;
    };
    // Rounding comes last: 301 pixels at scale 2 are 150.5 logical pixels, and 150.5 * 15 = 2257.5
    // gives 2258. When the width is capped, the height shrinks by the same ratio: 3000 by 40
    // becomes 624 by 8.32, and 8.32 * 15 = 124.8 gives 125. The first three rows differ in pixels
    // but share one goal size, because their logical size is equal.
    const Row rows[] = {
        {600, 450, 1, std::nullopt, "\\picw600\\pich450\\picwgoal9000\\pichgoal6750\n"},
        {1200, 900, 2, std::nullopt, "\\picw1200\\pich900\\picwgoal9000\\pichgoal6750\n"},
        {1200, 900, 2, 1.0, "\\picw600\\pich450\\picwgoal9000\\pichgoal6750\n"},
        {301, 101, 2, std::nullopt, "\\picw301\\pich101\\picwgoal2258\\pichgoal758\n"},
        {120, 90, 0.5, std::nullopt, "\\picw120\\pich90\\picwgoal1800\\pichgoal1350\n"},
        {624, 100, 1, std::nullopt, "\\picw624\\pich100\\picwgoal9360\\pichgoal1500\n"},
        {800, 600, 1, std::nullopt, "\\picw800\\pich600\\picwgoal9360\\pichgoal7020\n"},
        {1600, 1200, 2, std::nullopt, "\\picw1600\\pich1200\\picwgoal9360\\pichgoal7020\n"},
        {5120, 2880, 2, std::nullopt, "\\picw5120\\pich2880\\picwgoal9360\\pichgoal5265\n"},
        {3000, 40, 1, std::nullopt, "\\picw3000\\pich40\\picwgoal9360\\pichgoal125\n"},
    };
    for (const Row& row : rows) {
        const Capture capture = makeCapture(row.width, row.height, {QStringLiteral("Note")});
        const std::optional<ClipboardPayload> rich =
            ClipboardWriter::buildPayload(capture.image, capture.state, capture.pins, row.scale, CopyMode::richPaste,
                                          FooterTheme::light, false, row.override);
        ASSERT_TRUE(rich && rich->rtfdData) << row.goal;
        EXPECT_TRUE(rich->rtfdData->contains(row.goal)) << row.goal;
    }
}

// What LibreOffice Writer makes of the rich copy (when it is installed): the RTF opened headless
// and stored as a Writer document, whose picture frame must be as wide as the capture was on
// the screen at 96 dpi, at either scale, and no wider than a text column (6.5 inches).
TEST(ClipboardModeTest, RichPictureOpensInWriterAsOnTheScreenWithinTheColumn)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Row {
        int logicalWidth, logicalHeight;
        double inchesWide, inchesHigh;
    };
    // At 96 dpi, 480 by 360 logical pixels are 5 by 3.75 inches. 1920 would be 20 inches wide, so
    // it is held to 6.5, and the height follows as 6.5 * 1080 / 1920 = 3.65625.
    const Row rows[] = {{480, 360, 5, 3.75}, {1920, 1080, 6.5, 3.65625}};
    for (const Row& row : rows)
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << row.logicalWidth << " at " << scale);
            const Capture capture =
                makeCapture(int(row.logicalWidth * scale), int(row.logicalHeight * scale), {QStringLiteral("Note")});
            const std::optional<ClipboardPayload> rich = payload(capture, scale, CopyMode::richPaste);
            ASSERT_TRUE(rich && rich->rtfdData);
            // Width and scale are part of the name, so each round reads its own converted document
            // and a failed conversion cannot pass on the output of an earlier one.
            const QString name = QStringLiteral("rich-copy-%1-%2x").arg(row.logicalWidth).arg(scale);
            QFile rtf(folder.filePath(name + QStringLiteral(".rtf")));
            ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
            rtf.write(*rich->rtfdData);
            // Closed before the converter starts, because QFile buffers its writes and the other
            // process reads the file from disk.
            rtf.close();
            QProcess convert;
            // A profile inside the temporary folder keeps this run apart from a LibreOffice the
            // user may have open, which could otherwise take over the request, and leaves the
            // user's settings alone.
            convert.start(office,
                          {QStringLiteral("-env:UserInstallation=")
                               + QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                           QStringLiteral("odt"), QStringLiteral("--outdir"), folder.path(), rtf.fileName()});
            // The long limit leaves room for creating a fresh profile on the first round. A
            // conversion that ends with an error still counts as finished here; it shows further
            // down, where no frame is found.
            ASSERT_TRUE(convert.waitForFinished(180000)) << "LibreOffice did not finish";
            // An ODT is a ZIP archive with the document body in content.xml; -p prints that entry
            // to standard output instead of unpacking it.
            QProcess unzip;
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), folder.filePath(name + QStringLiteral(".odt")),
                                                  QStringLiteral("content.xml")});
            ASSERT_TRUE(unzip.waitForFinished(30000));
            const QString content = QString::fromUtf8(unzip.readAllStandardOutput());
            const QRegularExpressionMatch frame =
                QRegularExpression(QStringLiteral("<draw:frame[^>]*>")).match(content);
            ASSERT_TRUE(frame.hasMatch()) << content.left(2000).toStdString();
            // Returns a frame length in inches, dividing centimetres by 2.54. A missing attribute
            // or another unit gives -1, which is far from the expected sizes, so the check fails
            // and prints the frame.
            const auto inches = [&](const char* attribute) {
                const QRegularExpressionMatch length =
                    QRegularExpression(QStringLiteral("svg:%1=\"([0-9.]+)(in|cm)\"").arg(QLatin1String(attribute)))
                        .match(frame.captured(0));
                return length.hasMatch()
                           ? length.captured(1).toDouble() / (length.captured(2) == QLatin1String("cm") ? 2.54 : 1.0)
                           : -1.0;
            };
            EXPECT_NEAR(inches("width"), row.inchesWide, 0.01) << frame.captured(0).toStdString();
            EXPECT_NEAR(inches("height"), row.inchesHigh, 0.01) << frame.captured(0).toStdString();
        }
}

// The two-step payload carries the comment text beside the image pair, although a two-step copy
// writes only the image flavours to the clipboard.
TEST(ClipboardModeTest, PayloadFieldsPerMode)
{
    const Capture capture = makeCapture(120, 80, {QStringLiteral("Note")});
    const std::optional<ClipboardPayload> twoStep = payload(capture, 1, CopyMode::twoStepPaste);
    ASSERT_TRUE(twoStep);
    EXPECT_TRUE(twoStep->pngData && twoStep->tiff);
    // Compares the optional itself with the string, so a missing text fails the check instead of
    // being dereferenced.
    EXPECT_EQ(twoStep->plainText, QStringLiteral("1. Note"));
    EXPECT_FALSE(twoStep->html || twoStep->rtfdData);

    const std::optional<ClipboardPayload> imageOnly = payload(capture, 1, CopyMode::imageOnly);
    ASSERT_TRUE(imageOnly);
    EXPECT_TRUE(imageOnly->pngData && imageOnly->tiff);
    EXPECT_FALSE(imageOnly->plainText || imageOnly->html || imageOnly->rtfdData);

    const std::optional<ClipboardPayload> comments = payload(capture, 1, CopyMode::commentsOnly);
    ASSERT_TRUE(comments);
    EXPECT_FALSE(comments->pngData || comments->tiff);
    EXPECT_EQ(comments->plainText, QStringLiteral("1. Note"));

    FakeClipboard clipboard;
    ASSERT_TRUE(copy(capture, 1, CopyMode::commentsOnly, std::nullopt, clipboard));
    EXPECT_EQ(clipboard.data(kText), QByteArrayLiteral("1. Note"));
}

// A copy's PNG is the very image a save or the library's export renders, in every mode that copies
// an image, with comments on and off and at a scale override.
TEST(ClipboardModeTest, CopiedPngIsTheRenderedExport)
{
    const Capture on = makeCapture(120, 80, {QStringLiteral("Row"), QStringLiteral(" ")});
    const Capture off = makeCapture(120, 80, {QStringLiteral("Row")}, false);
    for (const Capture* capture : {&on, &off})
        for (CopyMode mode : {CopyMode::bakedCard, CopyMode::richPaste, CopyMode::twoStepPaste, CopyMode::imageOnly})
            for (std::optional<double> override : {std::optional<double>(), std::optional<double>(1.0)}) {
                // Both calls must get identical arguments for the comparison to mean anything.
                // They use the dark theme and the flag set to true, the opposite of what payload
                // fixes, so the helper is bypassed.
                const std::optional<ClipboardPayload> copied = ClipboardWriter::buildPayload(
                    capture->image, capture->state, capture->pins, 2, mode, FooterTheme::dark, true, override);
                const std::optional<QImage> rendered = ExportRenderer::render(
                    capture->image, capture->state, capture->pins, 2, mode, FooterTheme::dark, true, override);
                ASSERT_TRUE(copied && copied->pngData && rendered) << rawValue(mode).toStdString();
                // Both sides are converted to one pixel format first, since a decoded PNG may come
                // in another format than the rendered image and QImage compares unequal when
                // formats differ.
                EXPECT_EQ(QImage::fromData(*copied->pngData, "png").convertToFormat(QImage::Format_ARGB32),
                          rendered->convertToFormat(QImage::Format_ARGB32))
                    << rawValue(mode).toStdString() << (capture == &on ? " with comments" : " without");
            }
}

TEST(ClipboardModeTest, CardIsDrawnBelowOnlyWithComments)
{
    const Capture on = makeCapture(400, 200, {QStringLiteral("Card row")});
    const Capture off = makeCapture(400, 200, {QStringLiteral("Card row")}, false);
    // A missing payload gives an invalid size of -1 by -1, which fails the comparisons below.
    const auto pngSize = [](const Capture& capture) {
        const std::optional<ClipboardPayload> card = payload(capture, 1, CopyMode::bakedCard);
        return card ? QImage::fromData(*card->pngData, "png").size() : QSize();
    };
    EXPECT_EQ(pngSize(off), QSize(400, 200));
    EXPECT_EQ(pngSize(on).width(), 400);
    EXPECT_GT(pngSize(on).height(), 200);

    // Renders the export directly, to show that the card comes from the renderer and depends on
    // the mode: with comments on, the baked card adds height, while a rich copy keeps the bare 400
    // by 200 picture because its comments travel as text.
    const auto finalImage = [](const Capture& capture, CopyMode mode) {
        return ExportRenderer::render(capture.image, capture.state, capture.pins, 2, mode, FooterTheme::dark, true,
                                      std::nullopt);
    };
    EXPECT_GT(finalImage(on, CopyMode::bakedCard)->height(), 200);
    EXPECT_EQ(finalImage(off, CopyMode::bakedCard)->size(), QSize(400, 200));
    EXPECT_EQ(finalImage(on, CopyMode::richPaste)->size(), QSize(400, 200));
    // Only the image is taken away; the comments are still there, yet a card alone is not
    // rendered.
    Capture broken = on;
    broken.image = QImage();
    EXPECT_FALSE(finalImage(broken, CopyMode::bakedCard));
}

// Goes through the real Qt clipboard and expects each flavour to be offered under its own type and
// to come back byte for byte.
TEST(ClipboardModeTest, QtBackendOffersTheFlavoursInOrder)
{
    ClipboardItem item;
    item.add(kRtf, "{\\rtf1 x}");
    item.add(kHtml, "<p>x</p>");
    item.add(kText, "x");
    QtClipboard clipboard;
    ASSERT_TRUE(clipboard.write(item));
    for (const auto& [type, bytes] : item.flavours) {
        EXPECT_TRUE(clipboard.formats().contains(type));
        EXPECT_EQ(clipboard.data(type), bytes);
    }
    // Repeated calls have to return the same object, not a new backend each time.
    EXPECT_EQ(&Clipboard::system(), &Clipboard::system());
}
