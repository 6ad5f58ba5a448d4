/*
 * Checks how outside images become an ImportedImage: bitmap, scale factor and suggested title.
 * Small helpers build the inputs in memory (PNGs with a chosen resolution, JPEGs written with a
 * transformation, files in a temporary folder, URI lists), and the tests pass them to decode,
 * decodeFile, readFile or readFromClipboard. The expected values come from tables or from pictures
 * of distinct sizes, so a result shows which source or rule won. Pipes, devices and oversized
 * headers are also tried, with timers to show that refusal comes quickly. Clipboard cases use a
 * FakeClipboard whose contents are reset before flavours are added.
 */
#include "Core/Export/EncodingTestSupport.h"
#include "Support/FakeClipboard.h"

#include "Localization/L10n.h"
#include "Platform/HeifEncoder.h"
#include "Platform/PngEncoder.h"
#include "Platform/QtImageIO.h"
#include "Storage/ImageImportService.h"
#include "Support/ExpectedMatchers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <thread>

#include <sys/stat.h>

using namespace quillora;
using namespace quillora::test;

namespace {

QByteArray pngWithResolution(int width, int height, int dotsPerMeterX, int dotsPerMeterY)
{
    QImage image = screenshotLike(width, height);
    image.setDotsPerMeterX(dotsPerMeterX);
    image.setDotsPerMeterY(dotsPerMeterY);
    return *PngEncoder::encode(image);
}

// Quality 95 keeps the compression loss low, so that a caller can compare the decoded picture with
// its source under a tight tolerance.
QByteArray jpegWith(const QImage& image, QImageIOHandler::Transformations transformation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.setTransformation(transformation);
    writer.write(image);
    return bytes;
}

// Sixteen pixels wide, nine high, every pixel its own colour.
QImage numberedPixels()
{
    // The colours stay within a byte: x * 15 reaches 225 and y * 25 reaches 200. Since the sides
    // differ, a turn that forgets to swap width and height shows up in the size alone.
    QImage image(16, 9, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 15, y * 25, 100));
    return image;
}

// The QFile closes when the function returns, so the bytes are on disk before the caller hands the
// path to a reader. The folder must outlive the use of the path, because its destructor removes
// the files.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Each path becomes an encoded file URL ended by CRLF, the line ending that text/uri-list
// prescribes. The order of the paths is kept, which the clipboard tests rely on.
QByteArray uriList(const QStringList& paths)
{
    QByteArray list;
    for (const QString& path : paths)
        list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    return list;
}

} // namespace

TEST(ImageImportTest, ResolutionDecidesTheScale)
{
    // The rows fix two rules. The larger of the two resolutions decides, so 72 x 144 gives 2, and
    // the threshold lies between 139.94 and 139.96 rather than at exactly 140. The slack matters
    // because files hold whole numbers: 140 dpi is 5511.8 dots per metre, and cut to 5511 it comes
    // back as 139.98.
    const double noValue = 0;
    const std::tuple<double, double, double> rows[] = {{144, 144, 2},     {72, 72, 1},     {72, 144, 2},
                                                       {139.9, 139.9, 1}, {139.96, 72, 2}, {139.94, 72, 1},
                                                       {140, 140, 2},     {96, 96, 1},     {noValue, noValue, 1}};
    for (const auto& [x, y, scale] : rows)
        EXPECT_EQ(ImageImportService::scaleFactorForResolution(x, y), scale) << x << " " << y;

    // The same rule again, now with the resolution carried through real file metadata instead of
    // passed as numbers. 5508 dots per metre is 139.90 dpi, just under the threshold, so it stays
    // at 1.
    struct FileRow {
        const char* name;
        QByteArray bytes;
        double scale;
    };
    QImage jpegSource = screenshotLike(64, 48);
    // 140 / 0.0254 is 5511.8, rounded to 5512 dots per metre, which puts the JPEG right at the
    // threshold.
    jpegSource.setDotsPerMeterX(int(std::round(140 / 0.0254)));
    jpegSource.setDotsPerMeterY(int(std::round(140 / 0.0254)));
    const FileRow files[] = {
        {"png 144", pngWithResolution(40, 30, 5669, 5669), 2},
        {"png 72", pngWithResolution(40, 30, 2835, 2835), 1},
        {"png none", pngWithResolution(40, 30, 0, 0), 1},
        {"png 72x144", pngWithResolution(40, 30, 2835, 5669), 2},
        {"png 139.9", pngWithResolution(40, 30, 5508, 5508), 1},
        {"jpeg 140", *QtImageIO::write(jpegSource, "jpeg", 90), 2},
    };
    for (const FileRow& file : files) {
        const Expected<ImportedImage> imported = ImageImportService::decode(file.bytes, QStringLiteral("t"));
        ASSERT_TRUE(imported) << file.name;
        EXPECT_EQ(imported->scaleFactor, file.scale) << file.name;
    }
}

TEST(ImageImportTest, OrientationTurnsTheBitmapUpright)
{
    // Compares pixel by pixel, which works because no two source pixels share a colour: a wrong
    // turn or mirror cannot match by chance.
    const QImage source = numberedPixels();
    const int w = source.width(), h = source.height();
    // For each EXIF orientation, where the output pixel (x, y) comes from.
    const std::function<QPoint(int, int)> sourceOf[] = {
        [](int x, int y) { return QPoint(x, y); },
        [](int x, int y) { return QPoint(x, y); },
        [w](int x, int y) { return QPoint(w - 1 - x, y); },
        [w, h](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); },
        [h](int x, int y) { return QPoint(x, h - 1 - y); },
        [](int x, int y) { return QPoint(y, x); },
        [h](int x, int y) { return QPoint(y, h - 1 - x); },
        [w, h](int x, int y) { return QPoint(w - 1 - y, h - 1 - x); },
        [w](int x, int y) { return QPoint(w - 1 - y, x); },
    };
    // EXIF defines orientations 1 to 8. The loop also takes 0 and 9, one step outside on each
    // side, which must leave the picture as it is.
    for (std::uint32_t orientation = 0; orientation <= 9; ++orientation) {
        const QImage turned = ImageImportService::normalizeOrientation(source, orientation);
        // Orientations 5 to 8 involve a quarter turn, so 16 x 9 becomes 9 x 16. The size is
        // asserted first because the lookups below would otherwise leave the source's bounds.
        const bool swaps = orientation >= 5 && orientation <= 8;
        ASSERT_EQ(turned.size(), swaps ? source.size().transposed() : source.size()) << orientation;
        // The table ends at 8, so 9 borrows entry 0, the identity, instead of reading past the
        // end.
        const auto& map = sourceOf[orientation <= 8 ? orientation : 0];
        // For orientation 6 the output pixel (0, 0) comes from (0, 8), the bottom left of the
        // source, and (8, 0) comes from (0, 0): a quarter turn clockwise.
        for (int y = 0; y < turned.height(); ++y)
            for (int x = 0; x < turned.width(); ++x)
                ASSERT_EQ(turned.pixel(x, y), source.pixel(map(x, y))) << orientation << " at " << x << "," << y;
    }
}

TEST(ImageImportTest, ExifOrientationOfAFileIsApplied)
{
    // A 4000 x 3000 JPEG stored sideways (orientation 6) imports 3000 x 4000.
    QImage stored(4000, 3000, QImage::Format_RGB32);
    stored.fill(Qt::white);
    stored.setPixel(0, 0, qRgb(255, 0, 0));
    const QByteArray big = jpegWith(stored, QImageIOHandler::TransformationRotate90);
    const Expected<ImportedImage> upright = ImageImportService::decode(big);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->image.size(), QSize(3000, 4000));

    // Enlarging tenfold turns each pixel into a 10 x 10 block. JPEG would smear single-pixel
    // colours into their neighbours, and the comparison below would then measure compression
    // instead of orientation.
    const QImage source = numberedPixels().scaled(160, 90);
    for (const auto& [transformation, orientation] : {std::pair{QImageIOHandler::TransformationRotate90, 6u},
                                                      {QImageIOHandler::TransformationMirror, 2u},
                                                      {QImageIOHandler::TransformationMirrorAndRotate90, 7u},
                                                      {QImageIOHandler::TransformationRotate270, 8u}}) {
        const Expected<ImportedImage> imported = ImageImportService::decode(jpegWith(source, transformation));
        ASSERT_TRUE(imported);
        // The reference is the source turned in memory, without passing through JPEG.
        // normalizeOrientation can serve for this because the previous test checks it pixel by
        // pixel.
        const QImage expected = ImageImportService::normalizeOrientation(source, orientation);
        // JPEG is lossy, so the pictures are compared by their mean channel difference. A wrong
        // orientation would put different colour blocks on top of each other.
        EXPECT_LT(meanChannelDifference(imported->image, expected), 3.0) << orientation;
    }
}

TEST(ImageImportTest, TitlesFollowTheFileOrTheCaller)
{
    QTemporaryDir folder;
    const QByteArray png = pngWithResolution(20, 10, 2835, 2835);
    // The name says JPEG while the bytes are PNG. The import must still succeed, so the extension
    // serves for the title and does not have to match the format.
    const Expected<ImportedImage> shot =
        ImageImportService::decodeFile(writeFile(folder, QStringLiteral("Shot 1.jpeg"), png));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->suggestedTitle, QStringLiteral("Shot 1"));
    // Only the last suffix is dropped, so a dot inside the name survives.
    EXPECT_EQ(ImageImportService::decodeFile(writeFile(folder, QStringLiteral("a.b.png"), png))->suggestedTitle,
              QStringLiteral("a.b"));
    // With the suffix removed nothing is left of this name, so the default title stands in for an
    // empty one.
    EXPECT_EQ(ImageImportService::decodeFile(writeFile(folder, QStringLiteral(".png"), png))->suggestedTitle,
              L10n::resolve(L10nKey::importDefaultImageTitle));

    // An empty title from the caller is an answer and is kept. Only leaving the argument out, as
    // on the next line, brings in the clipboard title.
    EXPECT_EQ(ImageImportService::decode(png, QString())->suggestedTitle, QString());
    EXPECT_EQ(ImageImportService::decode(png)->suggestedTitle, L10n::resolve(L10nKey::importFromClipboardTitle));
    EXPECT_FALSE(ImageImportService::decode(QByteArray("not an image")));
    EXPECT_FALSE(ImageImportService::decode(QByteArray()));
    EXPECT_FALSE(ImageImportService::decodeFile(folder.filePath(QStringLiteral("missing.png"))));
}

TEST(ImageImportTest, HeifAndOtherFormatsDecode)
{
    const QImage source = screenshotLike(96, 64);
    const std::pair<const char*, QByteArray> rows[] = {
        {"heic", *HeifEncoder::encode(source, 0.9)},
        {"webp", *QtImageIO::write(source, "webp", 90)},
        {"tiff", *QtImageIO::write(source, "tiff")},
        {"bmp", *QtImageIO::write(source, "bmp")},
    };
    // The decoder gets bytes and a title that names no format, so it has to recognise the format
    // from the content. Sizes are compared instead of pixels because some of these formats lose
    // detail.
    for (const auto& [name, bytes] : rows) {
        const Expected<ImportedImage> imported = ImageImportService::decode(bytes, QStringLiteral("x"));
        ASSERT_TRUE(imported) << name;
        EXPECT_EQ(imported->image.size(), source.size()) << name;
        EXPECT_EQ(imported->scaleFactor, 1.0) << name;
    }
}

TEST(ImageImportTest, RefusesSpecialFilesAndHugeImages)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe.png"));
    // Nobody writes to this pipe, so an ordinary blocking open for reading would wait for a writer
    // without end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    const Expected<ImportedImage> fromFifo = ImageImportService::decodeFile(fifo);
    EXPECT_THAT(fromFifo, HasError(ErrorCode::importUnreadableFile));
    EXPECT_FALSE(ImageImportService::decodeFile(QStringLiteral("/dev/null")));
    EXPECT_FALSE(ImageImportService::decodeFile(folder.path()));
    // One limit covers the pipe, the device and the folder together, since the timer started
    // before the first of them.
    EXPECT_LT(timer.elapsed(), 5000);

    // Headers that claim absurd sizes are refused before any pixel is allocated.
    for (const QSize& size : {QSize(300000, 10), QSize(20000, 20000)}) {
        // Starts from a valid PNG and changes only the claimed size. The 8-byte signature, 4-byte
        // length and 4-byte chunk type put the width at offset 16 and the height at 20.
        QByteArray png = pngWithResolution(8, 8, 0, 0);
        const quint32 w = quint32(size.width()), h = quint32(size.height());
        // PNG stores numbers with the high byte first: 300000 is 0x000493E0, written as 00 04 93
        // E0.
        const char dims[8] = {char(w >> 24), char(w >> 16), char(w >> 8), char(w),
                              char(h >> 24), char(h >> 16), char(h >> 8), char(h)};
        png.replace(16, 8, QByteArray(dims, 8));
        // The checksum covers the chunk type and its 13 bytes of data, 17 bytes from offset 12,
        // and is stored at 29. Without renewing it, a reader could refuse the file as damaged, and
        // the size check would go untested.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17));
        const char check[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
        png.replace(29, 4, QByteArray(check, 4));
        const Expected<ImportedImage> huge = ImageImportService::decode(png);
        ASSERT_THAT(huge, HasError(ErrorCode::importTooLarge));
    }

    // Beyond Qt's default 128 MiB but within our limit: decodes.
    QImage tall(4096, 9000, QImage::Format_RGB32);
    // 4096 x 9000 pixels of 4 bytes are 147,456,000 bytes, about 141 MiB. A single colour also
    // packs very tightly, so a bound on pixels per file byte must leave room for such a picture.
    tall.fill(QColor(20, 40, 60));
    const Expected<ImportedImage> big = ImageImportService::decode(*PngEncoder::encode(tall));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->image.size(), tall.size());
}

// Outside files as every channel hands them in (command line, instance socket, drop, open dialog:
// decodeFile; the clipboard: a file named in its text/uri-list), bounded in time and memory.
TEST(ImageImportTest, OutsideFilesAreReadNoFurtherThanTheirCapWhateverTheySay)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A name that looks like an image, as another user's folder might hold it.
    const QString procLink = folder.filePath(QStringLiteral("shot.png"));
    // Files under /proc report a size of zero yet deliver data, so neither the reported size nor a
    // test for a regular file can bound this read. Only counting the bytes as they arrive does.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), procLink));
    const QString deviceLink = folder.filePath(QStringLiteral("zero.png"));
    // /dev/zero never reaches an end, so reading until the end of file would not finish.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), deviceLink));
    const QString cases[] = {QStringLiteral("/proc/self/pagemap"), procLink, fifo, deviceLink};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        QElapsedTimer timer;
        timer.start();
        // Each path is tried directly, through decodeFile and through a clipboard URI list, so
        // that none of these ways in can skip the bound. The time limit below holds for the three
        // together.
        EXPECT_FALSE(ImageImportService::readFile(path, ImageImportService::maximumFileBytes));
        EXPECT_FALSE(ImageImportService::decodeFile(path));
        FakeClipboard clipboard;
        clipboard.contents = {};
        clipboard.contents.add(QStringLiteral("text/uri-list"), uriList({path}));
        EXPECT_FALSE(ImageImportService::readFromClipboard(clipboard));
        EXPECT_LT(timer.elapsed(), 2000);
    }

    // At the cap and one byte over it.
    constexpr qint64 cap = 4096;
    // The cap is a parameter, so a small one can stand for the real maximum. 4096 bytes are
    // accepted and 4097 refused, which makes the limit inclusive.
    const QString atCap = writeFile(folder, QStringLiteral("at.png"), QByteArray(cap, 'a'));
    const QString overCap = writeFile(folder, QStringLiteral("over.png"), QByteArray(cap + 1, 'a'));
    EXPECT_EQ(ImageImportService::readFile(atCap, cap)->size(), cap);
    const Expected<QByteArray> over = ImageImportService::readFile(overCap, cap);
    ASSERT_THAT(over, HasError(ErrorCode::importTooLarge));

    // A file growing while it is read: never more than one byte beyond the size it had.
    const QString growing = writeFile(folder, QStringLiteral("growing.png"), QByteArray(cap / 2, 'g'));
    // Shared by the two threads, hence atomic: the main thread sets it and the writer checks it
    // before each block.
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        QFile file(growing);
        if (!file.open(QIODevice::Append))
            return;
        // The writer stops by itself at 64 MiB, which bounds the disk space used. From 2048 bytes
        // in steps of 4096 it can end 2048 bytes above that. The flush makes each block visible to
        // the reader at once.
        while (!stop && file.size() < (qint64(64) << 20))
            file.write(QByteArray(4096, 'g')), file.flush();
    });
    for (int i = 0; i < 50; ++i) {
        const Expected<QByteArray> read = ImageImportService::readFile(growing, qint64(64) << 20);
        // A refusal is a valid outcome too, since the file may have grown past the cap by then.
        // The size is checked only when bytes were returned.
        if (read) {
            EXPECT_LE(read->size(), qint64(64) << 20);
        }
    }
    // Set before the join, which would otherwise wait until the writer has filled its 64 MiB. The
    // join must come before the end of the test, as the thread uses local variables by reference.
    stop = true;
    writer.join();
}

TEST(ImageImportTest, ClipboardIsReadInOrder)
{
    QTemporaryDir folder;
    // The three pictures differ in size (30 x 20, 50 x 40 and 70 x 60 for the data), so the size
    // of the result tells which source was used. The first also has 144 dpi, to show that a file's
    // scale is kept.
    const QString first = writeFile(folder, QStringLiteral("First.png"), pngWithResolution(30, 20, 5669, 5669));
    const QString second = writeFile(folder, QStringLiteral("Second.png"), pngWithResolution(50, 40, 2835, 2835));
    const QString broken = writeFile(folder, QStringLiteral("Broken.png"), QByteArray("garbage"));
    const QString text = writeFile(folder, QStringLiteral("notes.txt"), QByteArray("hello"));
    const QByteArray dataPng = pngWithResolution(70, 60, 2835, 2835);
    const QString clipboardTitle = L10n::t(L10nKey::importFromClipboardTitle);

    {
        FakeClipboard clipboard;
        clipboard.contents = {};
        // Files go before data: although a good PNG is also offered, the first file wins and gives
        // its own name as the title.
        clipboard.contents.add(QStringLiteral("text/uri-list"), uriList({first, second}));
        clipboard.contents.add(QStringLiteral("image/png"), dataPng);
        const std::optional<ImportedImage> imported = ImageImportService::readFromClipboard(clipboard);
        ASSERT_TRUE(imported);
        EXPECT_EQ(imported->suggestedTitle, QStringLiteral("First"));
        EXPECT_EQ(imported->image.size(), QSize(30, 20));
        EXPECT_EQ(imported->scaleFactor, 2.0);
    }
    {
        // An undecodable first file goes on to the data, not to the second file.
        FakeClipboard clipboard;
        clipboard.contents = {};
        clipboard.contents.add(QStringLiteral("text/uri-list"), uriList({broken, second}));
        clipboard.contents.add(QStringLiteral("image/png"), dataPng);
        const std::optional<ImportedImage> imported = ImageImportService::readFromClipboard(clipboard);
        ASSERT_TRUE(imported);
        EXPECT_EQ(imported->image.size(), QSize(70, 60));
        EXPECT_EQ(imported->suggestedTitle, clipboardTitle);
    }
    {
        // Data types in order: PNG, JPEG, HEIC, WebP, TIFF; a bad PNG falls to the next type.
        FakeClipboard clipboard;
        clipboard.contents = {};
        // A list that names only a text file gives no image, so the search moves on to the data
        // types.
        clipboard.contents.add(QStringLiteral("text/uri-list"), uriList({text}));
        // The flavours are added in an order unlike the preferred one, and each picture has its
        // own side length. A result of 13 means JPEG and 12 means WebP, so the clipboard's own
        // order cannot explain either.
        clipboard.contents.add(QStringLiteral("image/tiff"), *QtImageIO::write(screenshotLike(11, 11), "tiff"));
        clipboard.contents.add(QStringLiteral("image/webp"), *QtImageIO::write(screenshotLike(12, 12), "webp"));
        clipboard.contents.add(QStringLiteral("image/jpeg"), *QtImageIO::write(screenshotLike(13, 13), "jpeg"));
        clipboard.contents.add(QStringLiteral("image/png"), QByteArray("bad"));
        EXPECT_EQ(ImageImportService::readFromClipboard(clipboard)->image.size(), QSize(13, 13));
        // With the JPEG gone, WebP must win over TIFF, although TIFF comes earlier in the
        // clipboard.
        clipboard.contents.flavours.removeAt(3); // the JPEG
        EXPECT_EQ(ImageImportService::readFromClipboard(clipboard)->image.size(), QSize(12, 12));
    }
    {
        // Any image the platform can read, its scale from the pixels per point.
        FakeClipboard clipboard;
        clipboard.contents = {};
        QImage retina = screenshotLike(200, 100);
        retina.setDevicePixelRatio(2);
        // No flavours are offered here, so the import falls back to the platform's image. Its
        // scale comes from the device pixel ratio, and without one, as further down, it is 1.
        clipboard.platformImage = retina;
        const std::optional<ImportedImage> imported = ImageImportService::readFromClipboard(clipboard);
        ASSERT_TRUE(imported);
        EXPECT_EQ(imported->scaleFactor, 2.0);
        EXPECT_EQ(imported->suggestedTitle, clipboardTitle);
        clipboard.platformImage = screenshotLike(200, 100);
        EXPECT_EQ(ImageImportService::readFromClipboard(clipboard)->scaleFactor, 1.0);
        // With neither flavours nor a platform image left, the result is empty.
        clipboard.platformImage.reset();
        EXPECT_FALSE(ImageImportService::readFromClipboard(clipboard));
    }
}

TEST(ImageImportTest, ClipboardOffersAnImage)
{
    QTemporaryDir folder;
    const QString image = writeFile(folder, QStringLiteral("x.png"), pngWithResolution(4, 4, 0, 0));
    const QString text = writeFile(folder, QStringLiteral("x.txt"), QByteArray("x"));
    // WebP data alone does not count as an offer here, although readFromClipboard can decode it.
    const std::pair<QStringList, bool> rows[] = {
        {{QStringLiteral("image/png")}, true},
        {{QStringLiteral("image/tiff")}, true},
        {{QStringLiteral("image/jpeg")}, true},
        {{QStringLiteral("image/heic")}, true},
        {{QStringLiteral("image/webp")}, false},
        {{QStringLiteral("text/plain")}, false},
        {{}, false},
    };
    for (const auto& [types, expected] : rows) {
        FakeClipboard clipboard;
        clipboard.contents = {};
        // The data is a single letter that no decoder would accept, so a yes can rest only on the
        // type's name. The answer is a quick look, not a promise that the import will succeed.
        for (const QString& type : types)
            clipboard.contents.add(type, QByteArray("x"));
        EXPECT_EQ(ImageImportService::clipboardContainsImage(clipboard), expected) << types.join(',').toStdString();
    }
    FakeClipboard files;
    files.contents = {};
    files.contents.add(QStringLiteral("text/uri-list"), uriList({text}));
    EXPECT_FALSE(ImageImportService::clipboardContainsImage(files));
    // The comment line, which text/uri-list permits, and the text file must both be passed over to
    // find the image listed last.
    files.contents.flavours[0].second = "# comment\r\n" + uriList({text, image});
    EXPECT_TRUE(ImageImportService::clipboardContainsImage(files));
    EXPECT_EQ(ImageImportService::imageFilePaths(files), QList<QString>{image});
}

TEST(ImageImportTest, OpenPanelTypes)
{
    // The lists are compared position by position, so the order counts as well: the named types
    // first, the wildcard at the end.
    EXPECT_EQ(ImageImportService::supportedContentTypes(),
              (QStringList{QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/heic"),
                           QStringLiteral("image/webp"), QStringLiteral("image/tiff"), QStringLiteral("image/gif"),
                           QStringLiteral("image/bmp"), QStringLiteral("image/*")}));
}
