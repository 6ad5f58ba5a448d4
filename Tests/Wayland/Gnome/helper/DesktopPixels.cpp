// Counts the pixels of a full-screen picture of the GNOME run's empty desktop that are not its
// background, below the top bar: any window in the picture shows as thousands of them.
//   DesktopPixels FILE TOP      prints "N of M pixels below row TOP are not the background"
// The background is the colour of the picture's bottom-right pixel. Exits 2 when the file does
// not read as a picture.
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: DesktopPixels FILE TOP\n", stderr);
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const int top = std::atoi(argv[2]);
    if (image.isNull() || top < 0 || top >= image.height()) {
        std::fprintf(stderr, "DesktopPixels: %s is not a picture taller than %d rows\n", argv[1], top);
        return 2;
    }
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    long long others = 0;
    for (int y = top; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            others += row[x] != background ? 1 : 0;
        }
    }
    std::printf("%lld of %lld pixels below row %d are not the background\n", others,
                static_cast<long long>(image.width()) * (image.height() - top), top);
    return 0;
}
