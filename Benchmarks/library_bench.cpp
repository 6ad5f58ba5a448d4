// The capture library's hot paths: opening a large library, saving and loading a 5K capture,
// one document save in a large library, and the thumbnail of a very tall capture.
#include "Export/ImageEncoder.h"
#include "Models/AnnotationDocumentState.h"
#include "Storage/AtomicFile.h"
#include "Storage/CaptureIndexFile.h"
#include "Storage/CaptureLibraryStore.h"
#include "Storage/CaptureThumbnail.h"
#include "Storage/LibraryFolder.h"
#include "Support/SyntheticImages.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

using namespace quillora;
using SyntheticImages::screenshot5K;

namespace {

// A few marks of the common kinds, spread over the first screen of the capture.
AnnotationDocumentState sampleDocument()
{
    QList<AnnotationItem> items;
    items.append(AnnotationItem(AnnotationKind(AnnotationKind::Rectangle{Rect(100, 120, 400, 220), 6}),
                                AnnotationStyle(NamedColor::red, 4)));
    items.append(AnnotationItem(AnnotationKind(AnnotationKind::Arrow{Point(700, 600), Point(520, 260), std::nullopt}),
                                AnnotationStyle(NamedColor::electricQuil, 5)));
    items.append(AnnotationItem(AnnotationKind(AnnotationKind::Text{Point(720, 620), QStringLiteral("Move this up")})));
    // The pins land at indices 3, 4 and 5 of the list, at x 200, 350 and 500. updateDocument()
    // edits the item at index 3 and relies on it being a numbered pin, so a mark added ahead of
    // this loop would break that.
    for (int i = 0; i < 3; ++i)
        items.append(AnnotationItem(AnnotationKind(AnnotationKind::NumberedPin{
            Point(200 + 150 * i, 500), std::nullopt, QStringLiteral("Comment number %1").arg(i + 1)})));
    AnnotationDocumentState state;
    state.annotations = items;
    return state;
}

// A library folder whose index lists `count` captures, each with its three files present.
class LargeLibrary {
public:
    // Builds the library on disk directly, without going through a store: three files per capture,
    // then the index that lists them all.
    explicit LargeLibrary(int count)
    {
        folder = m_dir.path() + QStringLiteral("/Library");
        QDir().mkpath(folder);
        QList<CaptureItem> items;
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        for (int i = 0; i < count; ++i) {
            // Item i is dated i minutes before the start in its first date and i half-minutes
            // before it in its second. Item 100, for instance, gets 6000 and 3000 seconds, so the
            // second date is never earlier than the first.
            const QUuid id = QUuid::createUuid();
            items.append(CaptureItem(id, start.addSecs(-i * 60), start.addSecs(-i * 30),
                                     QStringLiteral("Screenshot %1").arg(i), 2880, 1800, 2, i % 50 == 0, 4, 2, 1,
                                     QStringLiteral("A short comment"), QStringLiteral("A short comment")));
            const LibraryFolder files(folder);
            for (const QString& path : {files.imagePath(id), files.statePath(id), files.thumbnailPath(id)}) {
                QFile file(path);
                // Opening for writing is enough to create the file. It stays empty, so the
                // placeholders exist on disk but hold no image or state, and QFile closes each one
                // as it goes out of scope.
                file.open(QIODevice::WriteOnly);
            }
        }
        // The dereference needs the index to have been serialised. A failed write ends the program
        // here, before any benchmark can measure a library that is not there.
        if (!AtomicFile::write(folder + QStringLiteral("/index.json"), *CaptureIndexFile::write(items)))
            qFatal("cannot write the benchmark's index");
    }

    QString folder;

private:
    // Owns the folder on disk and removes it when destroyed. Both libraries are function statics,
    // so their folders last until the program exits.
    QTemporaryDir m_dir;
};

// Made once: the benchmark functions run several times while iterations are calibrated.
const LargeLibrary& libraryToOpen()
{
    // Built on the first call. Callers fetch the library ahead of their timed loop, so creating
    // 10,000 captures does not count towards the result.
    static const LargeLibrary library(10000);
    return library;
}

// A second library, apart from libraryToOpen(), because updateDocument() adds a capture to it
// while it runs, and BM_OpenLibrary10k insists on exactly 10000 items.
const LargeLibrary& libraryToEdit()
{
    static const LargeLibrary library(10000);
    return library;
}

void BM_OpenLibrary10k(benchmark::State& state)
{
    const LargeLibrary& library = libraryToOpen();
    for (auto _ : state) {
        // The store is built and destroyed within the iteration, so both are timed, and each round
        // reads the folder afresh.
        CaptureLibraryStore store(library.folder);
        if (store.items().size() != 10000)
            state.SkipWithError("the library did not open whole");
        benchmark::DoNotOptimize(store.items().data());
    }
}
BENCHMARK(BM_OpenLibrary10k)->Unit(benchmark::kMillisecond);

void BM_SaveNewCapture5K(benchmark::State& state)
{
    // The library starts empty and is emptied again after each save, so the cost of a large index
    // stays out of this figure.
    QTemporaryDir dir;
    CaptureLibraryStore store(dir.path());
    const QImage& image = screenshot5K();
    for (auto _ : state) {
        const Expected<CaptureItem> item = store.saveNewCapture(image, 2, QStringLiteral("Bench"), {});
        if (!item) {
            state.SkipWithError("saving failed");
            // Without an item there is no id to delete below, so the loop has to end here.
            break;
        }
        // The deletion is not part of a save, so the clock stops for it. It keeps the library from
        // growing from one iteration to the next, which would make later saves differ from earlier
        // ones.
        state.PauseTiming();
        if (!store.deleteCapture(item->id))
            state.SkipWithError("deleting failed");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveNewCapture5K)->Unit(benchmark::kMillisecond);

// Reduces the encoder's result to its bytes, and gives nullopt when encoding fails.
std::optional<QByteArray> encodePng(const QImage& image)
{
    std::optional<EncodedImage> encoded = ImageEncoder::encode(image, ExportImageFormat::png, 0.9);
    return encoded ? std::optional<QByteArray>(encoded->bytes) : std::nullopt;
}

// The parts of a save, each alone: PNG encoding, the thumbnail (render and PNG), the file write.
void BM_SaveNewCapture5K_Encode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(encodePng(screenshot5K()));
}
BENCHMARK(BM_SaveNewCapture5K_Encode)->Unit(benchmark::kMillisecond);

void BM_SaveNewCapture5K_Thumbnail(benchmark::State& state)
{
    // The empty document means no marks are drawn, so this covers scaling the bare capture and
    // encoding the result.
    for (auto _ : state)
        benchmark::DoNotOptimize(encodePng(CaptureThumbnail::render(screenshot5K(), {}, 2)));
}
BENCHMARK(BM_SaveNewCapture5K_Thumbnail)->Unit(benchmark::kMillisecond);

void BM_SaveNewCapture5K_Write(benchmark::State& state)
{
    QTemporaryDir dir;
    // Encoded once, ahead of the loop, so that only the file write is timed.
    const QByteArray png = *encodePng(screenshot5K());
    // Megabytes of a million bytes: 12,500,000 bytes are reported as 12.5.
    state.counters["pngMB"] = double(png.size()) / 1e6;
    for (auto _ : state) {
        // The path is the same each time, so from the second iteration on the write meets an
        // existing file.
        if (!AtomicFile::write(dir.path() + QStringLiteral("/capture.png"), png))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_SaveNewCapture5K_Write)->Unit(benchmark::kMillisecond);

void BM_LoadImage5K(benchmark::State& state)
{
    QTemporaryDir dir;
    CaptureLibraryStore store(dir.path());
    // The save is preparation and is not timed. It must succeed, since the id is taken from its
    // result unchecked.
    const QUuid id = store.saveNewCapture(screenshot5K(), 2, QStringLiteral("Bench"), {})->id;
    for (auto _ : state) {
        const std::optional<QImage> image = store.loadImage(id);
        if (!image || image->size() != screenshot5K().size())
            state.SkipWithError("the image did not load");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_LoadImage5K)->Unit(benchmark::kMillisecond);

// The shared body of the two document benchmarks, which differ only in whether the thumbnail is
// refreshed. Opening the store and adding the capture come before the loop, so the figure is for
// updateDocumentState() and the small edit ahead of it.
void updateDocument(benchmark::State& state, bool refreshThumbnail)
{
    CaptureLibraryStore store(libraryToEdit().folder);
    const QImage& image = screenshot5K();
    const QUuid id = store.saveNewCapture(image, 2, QStringLiteral("Edited"), {})->id;
    // The 10000 captures of the library plus the one just saved. Another count means the index was
    // not read whole, or an earlier run left its capture behind.
    if (store.items().size() != 10001)
        state.SkipWithError("the library did not open whole");
    AnnotationDocumentState document = sampleDocument();
    int edit = 0;
    for (auto _ : state) {
        // The comment changes on every pass ("Edit 1", "Edit 2" and so on), so no two saves in a
        // row carry the same document.
        document.annotations[3].kind.as<AnnotationKind::NumberedPin>()->comment = QStringLiteral("Edit %1").arg(++edit);
        if (!store.updateDocumentState(id, document, image, refreshThumbnail))
            state.SkipWithError("the save failed");
    }
    // The library is shared by later runs and by both benchmarks. Were the capture left in it, the
    // next run would count 10002 items and report an error.
    if (!store.deleteCapture(id))
        state.SkipWithError("deleting failed");
}

void BM_UpdateDocument10k(benchmark::State& state)
{
    updateDocument(state, true);
}
BENCHMARK(BM_UpdateDocument10k)->Unit(benchmark::kMillisecond);

// The same save without the thumbnail: the document and the index alone.
void BM_UpdateDocument10k_NoThumbnail(benchmark::State& state)
{
    updateDocument(state, false);
}
BENCHMARK(BM_UpdateDocument10k_NoThumbnail)->Unit(benchmark::kMillisecond);

// The index of 10,000 entries written by hand and through a JSON document, for comparison.
void BM_WriteIndex10k(benchmark::State& state)
{
    // The entries are made once, before the loop, so creating ids and dates is not timed.
    QList<CaptureItem> items;
    for (int i = 0; i < 10000; ++i)
        items.append(CaptureItem(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc(),
                                 QStringLiteral("Screenshot %1").arg(i), 2880, 1800, 2, false, 4, 2, 1,
                                 QStringLiteral("A short comment"), QString()));
    for (auto _ : state)
        benchmark::DoNotOptimize(CaptureIndexFile::write(items));
}
BENCHMARK(BM_WriteIndex10k)->Unit(benchmark::kMillisecond);

// Times the thumbnail of a capture 2880 pixels wide and as tall as asked, with the same marks near
// its top at either height.
void thumbnail(benchmark::State& state, int height)
{
    const QImage tile = SyntheticImages::screenshot(2880, 3600);
    QImage image(2880, height, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        // QImage leaves new pixels uninitialised, so the tiles have to reach the last row. A
        // height of 30000 takes nine tiles, from y = 0 to y = 28800, and the last is clipped to
        // 1200 rows.
        for (int y = 0; y < height; y += tile.height())
            painter.drawImage(0, y, tile);
    }
    const AnnotationDocumentState document = sampleDocument();
    for (auto _ : state) {
        const QImage thumbnail = CaptureThumbnail::render(image, document, 2);
        if (thumbnail.isNull())
            state.SkipWithError("no thumbnail");
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}

void BM_ThumbnailScreen(benchmark::State& state)
{
    thumbnail(state, 3600);
}
BENCHMARK(BM_ThumbnailScreen)->Unit(benchmark::kMillisecond);

void BM_ThumbnailTall(benchmark::State& state)
{
    // A little over eight times the rows of BM_ThumbnailScreen with the same document, so the two
    // figures show how the cost grows with height.
    thumbnail(state, 30000);
}
BENCHMARK(BM_ThumbnailTall)->Unit(benchmark::kMillisecond);

} // namespace
