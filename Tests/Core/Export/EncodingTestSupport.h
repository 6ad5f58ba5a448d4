/*
 * Builds synthetic test images and measures what came back from an encoder. A test draws an image
 * with screenshotLike or photoLike, encodes it, decodes the bytes and compares the two with
 * maxChannelDifference, for exact results, or meanChannelDifference, for lossy ones. checkPng
 * works on the encoded bytes instead: it walks the chunks with readBigEndian, collects the
 * compressed data and inflates it with zlib. The functions share no state, and the same arguments
 * give the same picture on each run of a build, so limits in the tests can be tight.
 */
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>

#include <zlib.h>

#include <cstdint>
#include <optional>

namespace quillora::test {

// Panels, hairlines and text, plus an optional translucent corner.
inline QImage screenshotLike(int width, int height, bool translucentCorner = false)
{
    // Premultiplied alpha is a format QPainter draws into directly; readers of single pixels
    // convert to straight ARGB first.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(246, 246, 248));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, width / 4, height), QColor(232, 234, 240));
    painter.setPen(QColor(40, 40, 50));
    // The left edge of the text shifts with y, so the lines do not repeat the same columns: y = 14
    // starts at x = 20, y = 32 at 38 and y = 50 at 16.
    for (int y = 14; y < height; y += 18)
        painter.drawText(QPoint(6 + (y % 40), y), QStringLiteral("Quillora %1 · draft").arg(y));
    painter.setPen(QPen(QColor(255, 45, 120), 2));
    painter.drawEllipse(QRect(width / 3, height / 4, width / 3, height / 2));
    if (translucentCorner) {
        // Source mode replaces pixels instead of blending. With the default mode the blue would
        // mix into the opaque background and alpha would stay 255, and the fully transparent fill
        // would change nothing. For 160 x 120 the corner is 33 x 25 pixels with alpha 90, and the
        // last 3 x 3 pixels are clear.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, width / 5 + 1, height / 5 + 1), QColor(10, 120, 250, 90));
        painter.fillRect(QRect(width - 3, height - 3, 3, 3), Qt::transparent);
    }
    return image;
}

// Gradients with noise.
inline QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed repeats the same noise on each run.
    QRandomGenerator random(3);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The gradients stop short of 255 to leave room for the noise: red and green reach at most
        // 249 + 4 = 253, blue at most 126 + 4 = 130, so no channel wraps.
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(x * 250 / width + int(random.bounded(5)), y * 250 / height + int(random.bounded(5)),
                          (x + y) * 127 / (width + height) + int(random.bounded(5)));
    }
    return image;
}

// Structure of a PNG checked independently of Qt: chunk CRCs, the zlib stream (inflated whole,
// checksum included) and its length against the header.
struct PngCheck {
    // Set at the very end of checkPng. The other fields are filled as chunks are read, so they can
    // hold values while this is still false.
    bool valid = false;
    int width = 0;
    int height = 0;
    int colorType = -1;
    int idatChunks = 0;
    // Horizontal and vertical density as stored in the pHYs chunk; empty when the file has none.
    std::optional<std::pair<quint32, quint32>> physPerMeter;
};

// PNG stores its integers with the high byte first. Each byte is widened before the shift, so a
// top byte of 0x80 or more does not run into the sign bit of an int. The caller makes sure four
// bytes are there.
inline quint32 readBigEndian(const unsigned char* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

inline PngCheck checkPng(const QByteArray& png)
{
    PngCheck check;
    const auto* data = reinterpret_cast<const unsigned char*>(png.constData());
    if (png.size() < 8 || !png.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)))
        return check;
    QByteArray idat;
    // The first chunk follows the 8-byte signature.
    qsizetype at = 8;
    bool ended = false;
    // Twelve bytes is the smallest chunk: 4 of length, 4 of type and 4 of CRC around an empty
    // body.
    while (at + 12 <= png.size()) {
        const quint32 length = readBigEndian(data + at);
        // The length comes from the file, so it is held against the bytes that remain before the
        // CRC or the body is read.
        if (at + 12 + qsizetype(length) > png.size())
            return check;
        const QByteArray type = png.mid(at + 4, 4);
        // The CRC covers the type and the body but not the length, so the second call continues
        // from the first one's result.
        const quint32 crc = quint32(crc32(crc32(0, data + at + 4, 4), data + at + 8, length));
        if (crc != readBigEndian(data + at + 8 + length))
            return check;
        const unsigned char* body = data + at + 8;
        if (type == "IHDR") {
            check.width = int(readBigEndian(body));
            check.height = int(readBigEndian(body + 4));
            check.colorType = body[9];
        } else if (type == "pHYs") {
            check.physPerMeter = std::make_pair(readBigEndian(body), readBigEndian(body + 4));
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks at any byte, so the pieces are
            // joined before inflating.
            idat.append(reinterpret_cast<const char*>(body), length);
            ++check.idatChunks;
        } else if (type == "IEND") {
            ended = true;
        }
        // An IHDR has 13 bytes of body, so the walk goes from 8 to 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    // Colour type 6 is RGBA and 2 is RGB. Any other type, or no header at all, leaves zero
    // channels and the result invalid.
    const int channels = check.colorType == 6 ? 4 : check.colorType == 2 ? 3 : 0;
    if (!ended || channels == 0)
        return check;
    // Each row has one filter byte before its pixels, at one byte per channel: 10 x 4 RGBA needs 4
    // * (10 * 4 + 1) = 164 bytes.
    const uLongf expected = uLongf(check.height) * (uLongf(check.width) * channels + 1);
    // The spare byte exposes a stream that is too long: one extra byte gives rawSize = expected +
    // 1, and more than that makes uncompress report a full buffer.
    QByteArray raw(qsizetype(expected) + 1, Qt::Uninitialized);
    uLongf rawSize = uLongf(raw.size());
    const int result = uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                                  reinterpret_cast<const Bytef*>(idat.constData()), uLong(idat.size()));
    check.valid = result == Z_OK && rawSize == expected;
    return check;
}

// Largest difference of any channel between two images of the same size, compared as straight ARGB.
inline int maxChannelDifference(const QImage& a, const QImage& b)
{
    // 256 is one more than any real channel difference, so a size mismatch fails every possible
    // limit.
    if (a.size() != b.size())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            worst = std::max({worst, std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                              std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
        }
    }
    return worst;
}

// Mean absolute channel difference, for lossy formats.
inline double meanChannelDifference(const QImage& a, const QImage& b)
{
    // RGB32 leaves alpha out of the measure; tests that care about transparency look at alpha on
    // their own.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    // The bounds come from the first image alone, so callers check that the sizes match before
    // they call.
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                   + std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    // Three channels per pixel: a single channel off by 30 in a 10 x 10 image gives 30 / 300 =
    // 0.1.
    return sum / (3.0 * x.width() * x.height());
}

} // namespace quillora::test
