// Changes a capture library without end: "<library folder> <seed>". Prints "ready" once the
// store is open, then one line per change the store reported done ("saved ID", "deleted ID",
// "updated ID PINS", "pinned ID") and one before each deletion ("deleting ID"), each written whole with one system
// call, so that a kill never leaves half a report.
#include "Models/AnnotationDocumentState.h"
#include "Storage/CaptureLibraryStore.h"

#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>

#include <unistd.h>

using namespace quillora;

namespace {

void report(const QByteArray& line)
{
    const QByteArray whole = line + '\n';
    if (::write(STDOUT_FILENO, whole.constData(), std::size_t(whole.size())) != whole.size())
        ::_exit(3);
}

QByteArray idText(const QUuid& id)
{
    return id.toByteArray(QUuid::WithoutBraces).toUpper();
}

AnnotationDocumentState stateWithPins(int pins)
{
    AnnotationDocumentState state;
    for (int i = 0; i < pins; ++i)
        state.annotations.append(AnnotationItem(
            QUuid::createUuid(),
            AnnotationKind(AnnotationKind::NumberedPin{Point(i, i), std::nullopt, QStringLiteral("pin %1").arg(i)}),
            AnnotationStyle(), QDateTime::currentDateTimeUtc()));
    return state;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QRandomGenerator random(quint32(QByteArray(argv[2]).toUInt()));
    CaptureLibraryStore store(QString::fromLocal8Bit(argv[1]));
    report("ready");
    QImage image(96, 64, QImage::Format_RGB32);
    for (;;) {
        const QList<CaptureItem> items = store.items();
        const int choice = items.size() < 3 ? 0 : int(random.bounded(4));
        const QUuid id = items.isEmpty() ? QUuid() : items.at(int(random.bounded(qsizetype(items.size())))).id;
        switch (choice) {
        case 0: {
            image.fill(QColor::fromRgb(random.generate()));
            const Expected<CaptureItem> saved =
                store.saveNewCapture(image, 1, QStringLiteral("crash"), stateWithPins(1));
            if (!saved)
                return 4;
            report("saved " + idText(saved->id));
            break;
        }
        case 1: {
            const int pins = int(random.bounded(5));
            if (!store.updateDocumentState(id, stateWithPins(pins), std::nullopt, true))
                return 4;
            report("updated " + idText(id) + ' ' + QByteArray::number(pins));
            break;
        }
        case 2:
            // Announced first: a kill during the deletion may or may not leave the capture.
            report("deleting " + idText(id));
            if (!store.deleteCapture(id))
                return 4;
            report("deleted " + idText(id));
            break;
        default:
            if (!store.togglePin(id))
                return 4;
            report("pinned " + idText(id));
            break;
        }
    }
}
