#include "Platform/HeifInspector.h"
#include "Platform/WebPContainer.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace quillora {
namespace {

// The Exif block goes after the picture of a simple file, which becomes an extended one that Qt
// still reads; damaged or foreign bytes get none and read as none.
TEST(WebPContainer, ExifJoinsASimpleFileAndDamagedFilesGiveNone)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(qRgb(30, 120, 200));
    // Qt's own writer makes a simple file: one picture chunk, no metadata.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "webp").write(image));
    const std::optional<QByteArray> plain = buffer.data();
    ASSERT_TRUE(WebPContainer::exif(*plain).isEmpty());
    const QByteArray exif = HeifInspector::exifForResolution(192);
    // An odd length, so that the chunk's padding byte is written too.
    const QByteArray odd = exif + QByteArray(1 - exif.size() % 2, '\0');
    for (const QByteArray& block : {exif, odd}) {
        const std::optional<QByteArray> tagged = WebPContainer::withExif(*plain, block, 30, 20);
        ASSERT_TRUE(tagged);
        EXPECT_EQ(tagged->size() % 2, 0);
        EXPECT_EQ(WebPContainer::exif(*tagged), block);
        const QImage read = QImage::fromData(*tagged, "WEBP");
        EXPECT_EQ(read.size(), QSize(30, 20));
        EXPECT_EQ(WebPContainer::withExif(*tagged, block, 30, 20), std::nullopt) << "one Exif block";
    }
    const QByteArray tagged = *WebPContainer::withExif(*plain, exif, 30, 20);
    for (const QByteArray& damaged : {QByteArray(), QByteArrayLiteral("RIFF\0\0\0\0WEBP"), tagged.left(30),
                                      tagged.left(tagged.size() - 3), QByteArrayLiteral("\x89PNG\r\n\x1a\n")}) {
        EXPECT_TRUE(WebPContainer::exif(damaged).isEmpty()) << damaged.size();
        EXPECT_EQ(WebPContainer::withExif(damaged, exif, 30, 20), std::nullopt) << damaged.size();
    }
}

} // namespace
} // namespace quillora
