// Fills a capture library folder with small captures, for the start-up measurements.
#include "Models/AnnotationDocumentState.h"
#include "Platform/ImageLimits.h"
#include "Storage/CaptureLibraryStore.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

using namespace quillora;

// Saves COUNT plain-coloured 320 x 200 images into the library at FOLDER, one after another, and
// stops at the first save that fails. Exits with 2 on a wrong argument count and 1 on a failed
// save.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: startup_library_maker FOLDER COUNT\n", stderr);
        return 2;
    }
    ImageLimits::installReaderLimit();
    CaptureLibraryStore library(QString::fromLocal8Bit(argv[1]));
    QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
    // Text that is not a number gives 0, so the loop saves nothing.
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    for (int i = 0; i < count; ++i) {
        image.fill(QColor::fromHsv(i % 360, 160, 220));
        if (!library.saveNewCapture(image, 1, QStringLiteral("Capture %1").arg(i), AnnotationDocumentState())) {
            std::fprintf(stderr, "capture %d could not be saved\n", i);
            return 1;
        }
    }
    return 0;
}
