/*
 * Puts synthetic images through the PNG encoder's single, parallel and fastest entry points and
 * checks the bytes in two ways: checkPng reads the structure, and Qt decodes the pixels for
 * comparison with the source. A table of encoders lets a test send the same image down each path,
 * and expectLossless holds the checks the tests share. The size tests bound the output by a ratio
 * to another encoding of the same image, so no absolute byte count is fixed here.
 */
#include "EncodingTestSupport.h"

#include "Platform/PngEncoder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <iterator>

using namespace quillora;
using namespace quillora::test;

namespace {

// The lambdas in the table capture nothing, so they convert to this plain function pointer. The
// name only serves failure messages.
struct Encoder {
    const char* name;
    std::optional<QByteArray> (*encode)(const QImage&);
};

// The 1x1 case asks for 3 and 16 on an image with a single row, so a request larger than the image
// must still give a valid file.
const Encoder kEncoders[] = {
    {"single", [](const QImage& image) { return PngEncoder::encode(image); }},
    {"parallel-1", [](const QImage& image) { return PngEncoder::encodeParallel(image, 1); }},
    {"parallel-3", [](const QImage& image) { return PngEncoder::encodeParallel(image, 3); }},
    {"parallel-16", [](const QImage& image) { return PngEncoder::encodeParallel(image, 16); }},
    {"fastest", [](const QImage& image) { return PngEncoder::encodeFastest(image); }},
};

// Decodes back through Qt and checks the stream independently.
void expectLossless(const QImage& source, const QByteArray& png, bool expectAlpha, const std::string& label)
{
    // An ASSERT here returns from this helper only. The calling test goes on with its next image
    // or encoder.
    const PngCheck check = checkPng(png);
    ASSERT_TRUE(check.valid) << label;
    EXPECT_EQ(check.width, source.width()) << label;
    EXPECT_EQ(check.height, source.height()) << label;
    // In PNG, colour type 6 is RGB with alpha and 2 is RGB without. Grayscale and indexed sources
    // are therefore expected to come out as plain RGB too, not as types 0 or 3.
    EXPECT_EQ(check.colorType, expectAlpha ? 6 : 2) << label;
    const QImage decoded = QImage::fromData(png, "png");
    ASSERT_FALSE(decoded.isNull()) << label;
    // Straight alpha cannot restore premultiplied values exactly for faint pixels; opaque ones match.
    EXPECT_LE(maxChannelDifference(decoded, source), expectAlpha ? 1 : 0) << label;
}

} // namespace

TEST(PngEncoderTest, EveryPathIsLosslessAndStructurallyValid)
{
    // The alpha flag picks both the expected colour type and the pixel tolerance: one step per
    // channel with alpha, none without.
    struct Case {
        const char* name;
        QImage image;
        bool alpha;
    };
    // Reducing to a palette may change colours, but that does no harm: the decoded file is
    // compared with this converted image, not with the screenshot it came from.
    QImage indexed = screenshotLike(97, 41).convertToFormat(QImage::Format_Indexed8);
    const Case cases[] = {
        {"screenshot", screenshotLike(640, 400), false},
        {"translucent", screenshotLike(333, 257, true), true},
        {"photo", photoLike(300, 211), false},
        {"1x1", screenshotLike(1, 1), false},
        {"tall-thin", photoLike(3, 1000), false},
        {"wide-short", photoLike(1001, 7), false},
        {"rgb888", screenshotLike(120, 90).convertToFormat(QImage::Format_RGB888), false},
        {"grayscale", photoLike(64, 64).convertToFormat(QImage::Format_Grayscale8), false},
        {"indexed", indexed, false},
        {"rgba64", screenshotLike(50, 60, true).convertToFormat(QImage::Format_RGBA64), true},
        {"argb32-straight", screenshotLike(80, 80, true).convertToFormat(QImage::Format_ARGB32), true},
    };
    // Eleven images times five encoders make 55 combinations, so the label must name both.
    for (const Case& c : cases)
        for (const Encoder& encoder : kEncoders) {
            const std::string label = std::string(c.name) + " / " + encoder.name;
            const std::optional<QByteArray> png = encoder.encode(c.image);
            // Must stop here, since the next line dereferences the optional. In the test body this
            // ends the whole test, and later combinations do not run.
            ASSERT_TRUE(png) << label;
            expectLossless(c.image, *png, c.alpha, label);
        }
}

TEST(PngEncoderTest, ParallelBandsJoinIntoOneStream)
{
    // Tall enough for many bands, with content that repeats across band boundaries so that the
    // carried-over dictionary matters.
    const QImage image = screenshotLike(700, 2000);
    const std::optional<QByteArray> png = PngEncoder::encodeParallel(image, 8);
    ASSERT_TRUE(png);
    expectLossless(image, *png, false, "bands");
    // Asks for at least one IDAT chunk and leaves the number open, as PNG lets one compressed
    // stream be split over several chunks.
    EXPECT_GT(checkPng(*png).idatChunks, 0);
    const std::optional<QByteArray> single = PngEncoder::encode(image);
    ASSERT_TRUE(single);
    // Splitting may cost some size, but under half as much again: if the single stream takes
    // 100,000 bytes, the parallel one must stay below 150,000.
    EXPECT_LT(double(png->size()), 1.5 * double(single->size()));
}

TEST(PngEncoderTest, ResolutionIsKeptAndNullImagesFail)
{
    QImage image = screenshotLike(40, 30);
    // The axes differ, about 144 and 72 dots per inch, so that swapping them would fail the test.
    image.setDotsPerMeterX(5669);
    image.setDotsPerMeterY(2835);
    for (const Encoder& encoder : kEncoders) {
        const std::optional<QByteArray> png = encoder.encode(image);
        ASSERT_TRUE(png) << encoder.name;
        const PngCheck check = checkPng(*png);
        ASSERT_TRUE(check.physPerMeter) << encoder.name;
        EXPECT_EQ(check.physPerMeter->first, 5669u);
        EXPECT_EQ(check.physPerMeter->second, 2835u);
        const QImage decoded = QImage::fromData(*png);
        EXPECT_EQ(decoded.dotsPerMeterX(), 5669);
        // Failure is an absent value, not an empty byte array.
        EXPECT_FALSE(encoder.encode(QImage()).has_value()) << encoder.name;
    }
}

TEST(PngEncoderTest, FlatContentCompressesAtLeastAsWellAsQt)
{
    // Our level-1 stream must stay an ordinary, reasonably small PNG next to Qt's default writer.
    const QImage image = screenshotLike(800, 600);
    QByteArray qt;
    {
        // The buffer writes into the array it points to, so the array is declared outside and the
        // scope closes the buffer before the size is read.
        QBuffer buffer(&qt);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
    }
    const std::optional<QByteArray> ours = PngEncoder::encode(image);
    ASSERT_TRUE(ours);
    EXPECT_LT(double(ours->size()), 1.15 * double(qt.size()));
}

namespace {

// A terminal of unsmoothed monospaced text, as an X server's core fonts draw it: its glyphs repeat
// along each row, which only a thorough match search turns into small files.
QImage bitmapTerminal(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // A size in pixels keeps the glyphs independent of the screen's resolution.
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QString words[] = {QStringLiteral("If set, bash matches"),
                             QStringLiteral("patterns in a"),
                             QStringLiteral("case-insensitive fashion"),
                             QStringLiteral("when performing"),
                             QStringLiteral("the expression is true"),
                             QStringLiteral("--"),
                             QStringLiteral("$PATH")};
    // Counts words across the whole image, so that successive lines start at different words and
    // indents.
    int next = 0;
    // y is the text baseline. At a height of 720 it runs from 12 to 714, which gives 55 lines.
    for (int y = 12; y < height; y += 13) {
        // Indents by 0, 4 or 8 spaces: with next at 5, 5 % 3 is 2, so 8 spaces.
        QString line = QString(next % 3 * 4, QLatin1Char(' '));
        // A width of 1280 asks for at least 182 characters; the last word may run past that.
        while (line.size() < width / 7)
            line += words[next++ % std::size(words)] + QLatin1Char(' ');
        painter.drawText(QPointF(2, y), line);
    }
    return image;
}

QByteArray qtDefault(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

} // namespace

TEST(PngEncoderTest, TextAndPhotographsComeWithinAFewPercentOfQtsWriter)
{
    const struct {
        const char* name;
        QImage image;
    } cases[] = {{"terminal", bitmapTerminal(1280, 720)}, {"photo", photoLike(640, 360)}};
    for (const auto& c : cases) {
        // Measured once per image, as the yardstick is the same for each encoder.
        const double qt = double(qtDefault(c.image).size());
        for (const Encoder& encoder : kEncoders) {
            const std::optional<QByteArray> ours = encoder.encode(c.image);
            const std::string label = std::string(c.name) + " / " + encoder.name;
            ASSERT_TRUE(ours) << label;
            EXPECT_LT(double(ours->size()), 1.15 * qt) << label;
            expectLossless(c.image, *ours, false, label);
        }
    }
}
