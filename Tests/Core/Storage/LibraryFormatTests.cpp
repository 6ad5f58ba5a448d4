// What the library writes reads back: dates beyond what the reader takes, whole numbers Qt's
// parser takes wrongly, colour profiles, tall captures beyond Qt's default reader limit, and
// thumbnails that claim more than thumbnails are.
#include "LibraryFixture.h"

#include "Platform/PngEncoder.h"
#include "Storage/CaptureImageReader.h"
#include "Storage/CaptureIndexFile.h"

#include <QColorSpace>
#include <QElapsedTimer>
#include <QImageReader>

#include <zlib.h>

using namespace quillora;
using namespace quillora::test;

// Values at the edge of what the formats hold are written and read back, through JsonFormat and
// the index and document files alone or through a whole store. For numbers and dates the tests
// feed exact texts and look at what parses. For images they save a capture and follow it through
// loadImage, loadThumbnail and exportTemporaryFile, at times with Qt's own reader as a second
// opinion. The thumbnail test overwrites a stored file by hand, so the store has to cope with
// content it did not write.
TEST(LibraryFormat, DatesTheReaderCannotTakeAreWrittenAsOnesItCan)
{
    // A null date becomes the epoch, year 12000 is held at the last second of 9999, and year -44
    // at the first second of year 1. Year 999 is in range and shows the padding to four digits.
    const struct {
        QDateTime date;
        const char* written;
    } cases[] = {
        {QDateTime(), "1970-01-01T00:00:00Z"},
        {QDateTime(QDate(12000, 5, 1), QTime(1, 2, 3), Qt::UTC), "9999-12-31T23:59:59Z"},
        {QDateTime(QDate(-44, 3, 15), QTime(12, 0), Qt::UTC), "0001-01-01T00:00:00Z"},
        {QDateTime(QDate(999, 1, 2), QTime(3, 4, 5), Qt::UTC), "0999-01-02T03:04:05Z"},
    };
    for (const auto& c : cases) {
        const QString text = JsonFormat::formatDate(c.date);
        EXPECT_EQ(text, QLatin1String(c.written));
        EXPECT_TRUE(JsonFormat::parseDate(text)) << c.written;
    }
    // A whole index with such a date still reads.
    CaptureItem item(QUuid::createUuid(), QDateTime(), QDateTime(QDate(12000, 1, 1), QTime(0, 0), Qt::UTC),
                     QStringLiteral("t"), 1, 1, 1, false, 0, 0, 0, QString(), QString());
    // The item carries a null creation date and an update date in year 12000; either one written
    // badly would cost the entry on reading.
    const CaptureIndexReadResult read = CaptureIndexFile::read(CaptureIndexFile::write({item}).value());
    EXPECT_FALSE(read.lostSomething());
}

TEST(LibraryFormat, WholeNumbersBeyondSixtyFourBitsFailTheDocumentOnlyInItsWholeNumberField)
{
    // Starting from a document the code wrote itself leaves the replaced number as the only
    // possible cause of a failure.
    const QByteArray written = AnnotationDocumentState().toFileData().value();
    // Without this text the replacement below would change nothing, and the checks would run on
    // the untouched document.
    ASSERT_TRUE(written.contains("\"startNumber\": 1"));
    const auto document = [&written](const char* startNumber) {
        return QByteArray(written).replace("\"startNumber\": 1", QByteArray("\"startNumber\": ") + startNumber);
    };
    // This is -2^63, the smallest signed 64-bit value; the next line goes one below it.
    ASSERT_TRUE(AnnotationDocumentState::fromFileData(document("-9223372036854775808")));
    EXPECT_FALSE(AnnotationDocumentState::fromFileData(document("-9223372036854775809")));
    EXPECT_FALSE(AnnotationDocumentState::fromFileData(document("-00009223372036854775809")));
    // An exponent is accepted in a whole number field: 1e2 is 100.
    EXPECT_TRUE(AnnotationDocumentState::fromFileData(document("1e2")));
    // Numbers with an exponent and digits inside a string are not judged, however large. The next
    // line shows a plain 2^63, one above the largest value, being refused.
    EXPECT_TRUE(JsonFormat::integersFitIn64Bits(R"({"x":1e20000000000000000000,"t":"-99999999999999999999"})"));
    EXPECT_FALSE(JsonFormat::integersFitIn64Bits(R"([9223372036854775808])"));
    ASSERT_TRUE(written.contains("\"bottom\": 0"));
    // Under a key only that key's number counts: the document's doubles may be written that wide.
    EXPECT_FALSE(JsonFormat::integersFitIn64Bits(R"({"startNumber" :	-9223372036854775809})", "startNumber"));
    EXPECT_TRUE(JsonFormat::integersFitIn64Bits(
        R"({"bottom": 566666666666666700000, "p": [-9223372036854776000], "startNumber": 1})", "startNumber"));
    // Here "startNumber" is a value and not a key, so the number after it belongs to "x" and does
    // not count.
    EXPECT_TRUE(JsonFormat::integersFitIn64Bits(R"({"s": "startNumber", "x": 9223372036854775808})", "startNumber"));
    EXPECT_TRUE(AnnotationDocumentState::fromFileData(
        QByteArray(written).replace("\"bottom\": 0", "\"bottom\": 566666666666666700000")));
}

TEST_F(LibraryTest, AWideGamutCaptureKeepsItsColourSpaceInTheLibraryAndItsExports)
{
    auto store = openStore();
    // sampleImage sets no colour space, so each round tags its own image before saving.
    for (const QColorSpace& space : {QColorSpace(QColorSpace::DisplayP3), QColorSpace(QColorSpace::SRgb)}) {
        QImage image = sampleImage(40, 30);
        image.setColorSpace(space);
        const CaptureItem item = store->saveNewCapture(image, 1, QStringLiteral("p3"), {}).value();
        EXPECT_EQ(store->loadImage(item.id)->colorSpace(), space);
        EXPECT_EQ(QImageReader(store->imagePath(item.id)).read().colorSpace(), space) << "Qt reads it too";
        const std::optional<QString> exported =
            store->exportTemporaryFile(item.id, CopyMode::imageOnly, FooterTheme::light, false, std::nullopt);
        ASSERT_TRUE(exported);
        EXPECT_EQ(QImageReader(*exported).read().colorSpace(), space);
        EXPECT_EQ(store->loadThumbnail(item.id)->colorSpace(), space);
    }
}

TEST_F(LibraryTest, ATallCaptureBeyondQtsDefaultReaderLimitReopens)
{
    auto store = openStore();
    // At four bytes a pixel this is 2880 x 12000 x 4 = 138,240,000 bytes, about 132 MiB, just over
    // the 128 MiB that Qt 6 readers allow by default.
    QImage tall(2880, 12000, QImage::Format_RGB32);
    tall.fill(qRgb(30, 60, 90));
    const CaptureItem item = store->saveNewCapture(tall, 2, QStringLiteral("tall"), {}).value();
    const std::optional<QImage> loaded = store->loadImage(item.id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), tall.size());
    const Expected<std::optional<CaptureItem>> copy = store->duplicateCapture(item.id);
    // Two layers are checked: the call did not fail, and it really produced a copy.
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->has_value());
    EXPECT_TRUE(store->exportTemporaryFile(item.id, CopyMode::imageOnly, FooterTheme::light, false, 1.0));
}

TEST_F(LibraryTest, AThumbnailClaimingMoreThanThumbnailsAreIsNotDecoded)
{
    auto store = openStore();
    const CaptureItem item = store->saveNewCapture(sampleImage(40, 30), 1, QStringLiteral("x"), {}).value();
    // 16384 x 16384 declared over the image data of an 8 x 8 picture: 66 bytes of deflate.
    QByteArray png = *PngEncoder::encode(sampleImage(8, 8));
    const char size[8] = {0, 0, 0x40, 0, 0, 0, 0x40, 0};
    // Width and height start at byte 16, after the 8-byte signature and the 4-byte length and type
    // of the header chunk. Each is big-endian, so 0, 0, 0x40, 0 is 16384.
    png.replace(16, 8, QByteArray(size, 8));
    // The checksum covers the chunk's type and its 13 data bytes, 17 in all from byte 12, and is
    // stored right behind them at byte 29. Left stale, it would get the file refused for the wrong
    // reason.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17));
    const char check[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    png.replace(29, 4, QByteArray(check, 4));
    writeBytes(store->thumbnailURL(item.id), png);
    QElapsedTimer timer;
    timer.start();
    const std::optional<QImage> thumbnail = store->loadThumbnail(item.id);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(40, 30)) << "the image stands in";
    // A full decode would need 16384 x 16384 pixels, 1 GiB at four bytes each; the time limit
    // helps to show that none took place.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(CaptureImageReader::decodePlainPng(png)) << "the image data cannot hold that many pixels";
    // This PNG is well formed but larger than a thumbnail of a 40 x 30 capture would be, and the
    // image stands in again.
    writeBytes(store->thumbnailURL(item.id), *PngEncoder::encode(sampleImage(400, 300)));
    EXPECT_EQ(store->loadThumbnail(item.id)->size(), QSize(40, 30));
}
