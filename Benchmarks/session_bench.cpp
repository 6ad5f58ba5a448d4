// The editor session's hot paths on a 5K capture in a 1,000-capture library: opening it,
// copying it in the rich mode, and a burst of debounced edits.
#include "Editor/Session/EditorSession.h"
#include "Export/ClipboardWriter.h"
#include "Preferences/AppSettings.h"
#include "Rendering/AnnotationRenderer.h"
#include "Storage/AtomicFile.h"
#include "Storage/CaptureIndexFile.h"
#include "Storage/CaptureLibraryStore.h"
#include "Storage/LibraryFolder.h"
#include "Support/NoDialogs.h"
#include "Support/SyntheticImages.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace quillora;

namespace {

// Keeps what is written, as the real clipboard would, without a display.
class RecordingClipboard final : public Clipboard {
public:
    // Each write replaces the earlier contents whole and raises the count, which is how
    // BM_CopyCapture5K tells that a copy arrived.
    bool write(const ClipboardItem& item) override
    {
        contents = item;
        ++changes;
        return true;
    }
    QStringList formats() const override { return contents.mimeTypes(); }
    QByteArray data(const QString& mimeType) const override
    {
        for (const auto& [type, bytes] : contents.flavours)
            if (type == mimeType)
                return bytes;
        // An unknown type gives empty bytes, the same as a flavour that is present but empty.
        return {};
    }
    std::optional<QImage> image() const override { return std::nullopt; }
    quint64 changeCount() const override { return changes; }

    ClipboardItem contents;
    quint64 changes = 0;
};

// Runs delayed actions only when told to, so a debounce costs no waiting.
class StepScheduler final : public Scheduler {
public:
    // The delay and the context object are ignored: the action waits in the map until runAll() or
    // cancel(). Ids count up from 1 and are not reused, so an old id cannot cancel a newer task.
    TaskId schedule(std::chrono::milliseconds, QObject*, std::function<void()> action) override
    {
        m_tasks.emplace(m_next, std::move(action));
        return m_next++;
    }
    void cancel(TaskId task) override { m_tasks.erase(task); }
    bool isPending(TaskId task) const override { return m_tasks.count(task) > 0; }
    // The clock stands still at zero, so no time ever seems to pass between two calls.
    std::chrono::milliseconds now() const override { return {}; }
    void runAll()
    {
        // Takes the lowest id first, which is the order of scheduling. Tasks that an action
        // schedules are run by the same loop, so an action that always schedules another would
        // keep it from ending.
        while (!m_tasks.empty()) {
            auto action = std::move(m_tasks.begin()->second);
            // Removed before it runs, so the action may schedule or cancel freely without
            // disturbing the loop, and its own id no longer counts as pending.
            m_tasks.erase(m_tasks.begin());
            action();
        }
    }

private:
    std::map<TaskId, std::function<void()>> m_tasks;
    TaskId m_next = 1;
};

// Fifty marks over the capture, ten of them commented pins.
AnnotationDocumentState fiftyAnnotations()
{
    AnnotationDocumentState state;
    for (int i = 0; i < 10; ++i) {
        // Ten columns, 220 points apart, from x = 200 to x = 2180. Each holds five marks in the
        // same order, so index 1 of the list is the first rectangle, the one BM_DebouncedEditBurst
        // edits.
        const double x = 200 + 220 * i;
        state.annotations.append(AnnotationItem(AnnotationKind(AnnotationKind::NumberedPin{
            Point(x, 300), std::nullopt, QStringLiteral("Comment %1 about this part of the page").arg(i + 1)})));
        state.annotations.append(AnnotationItem(AnnotationKind(AnnotationKind::Rectangle{Rect(x, 400, 180, 120), 6}),
                                                AnnotationStyle(NamedColor::red, 4)));
        state.annotations.append(
            AnnotationItem(AnnotationKind(AnnotationKind::Arrow{Point(x, 700), Point(x + 120, 560), std::nullopt})));
        state.annotations.append(
            AnnotationItem(AnnotationKind(AnnotationKind::Text{Point(x, 800), QStringLiteral("Label %1").arg(i)})));
        state.annotations.append(AnnotationItem(AnnotationKind(AnnotationKind::Ellipse{Rect(x, 900, 140, 90)})));
    }
    return state;
}

// A library of 1,000 entries: 999 small placeholders and the 5K capture with its fifty marks.
struct BenchLibrary {
    // The order matters: the placeholder files and the index must be on disk before the store is
    // created, since a store reads its folder when it is built. The real capture is then added
    // through the store itself.
    BenchLibrary()
    {
        folder = dir.path() + QStringLiteral("/Library");
        QDir().mkpath(folder);
        QList<CaptureItem> items;
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        const LibraryFolder files(folder);
        for (int i = 0; i < 999; ++i) {
            const QUuid id = QUuid::createUuid();
            items.append(CaptureItem(id, start.addSecs(-i * 60), start.addSecs(-i * 60),
                                     QStringLiteral("Screenshot %1").arg(i), 2880, 1800, 2, false, 0, 0, 0, {}, {}));
            for (const QString& path : {files.imagePath(id), files.statePath(id), files.thumbnailPath(id)}) {
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly))
                    qFatal("cannot write the benchmark's library");
            }
        }
        if (!AtomicFile::write(files.indexPath(), *CaptureIndexFile::write(items)))
            qFatal("cannot write the benchmark's index");
        // The settings file lies in the temporary folder too, so it goes away with the library.
        settingsPath = dir.path() + QStringLiteral("/Quillora.conf");
        store = std::make_unique<CaptureLibraryStore>(folder);
        settings = std::make_unique<AppSettings>(settingsPath);
        // Set explicitly, so the copy benchmark does not depend on the default scale mode.
        settings->setExportScaleMode(ExportScaleMode::retina2x);
        const Expected<CaptureItem> saved =
            store->saveNewCapture(SyntheticImages::screenshot5K(), 2, QStringLiteral("Bench"), fiftyAnnotations());
        if (!saved)
            qFatal("cannot save the benchmark's capture");
        // Kept because openCapture() takes the whole item, not just its id.
        capture = *saved;
    }

    // Makes a new session over the shared store, settings, clipboard and scheduler. What one
    // session leaves in them is seen by the next, which is why the copy benchmark compares change
    // counts instead of expecting a fixed number.
    std::unique_ptr<EditorSession> session()
    {
        return std::make_unique<EditorSession>(*store, *settings,
                                               EditorSessionServices{clipboard, scheduler, dialogs, nullptr});
    }

    // Declared first and so destroyed last: the store and the settings are gone before their files
    // are removed.
    QTemporaryDir dir;
    QString folder;
    QString settingsPath;
    // Held by pointer because the store can only be built once the constructor has filled the
    // folder.
    std::unique_ptr<CaptureLibraryStore> store;
    std::unique_ptr<AppSettings> settings;
    std::optional<CaptureItem> capture;
    RecordingClipboard clipboard;
    StepScheduler scheduler;
    bench::NoDialogs dialogs;
};

// Made once: the benchmark functions run several times while iterations are calibrated.
BenchLibrary& benchLibrary()
{
    static BenchLibrary library;
    return library;
}

void BM_OpenCapture5K(benchmark::State& state)
{
    BenchLibrary& library = benchLibrary();
    for (auto _ : state) {
        // Building and destroying the session fall outside the clock, so the figure is for
        // openCapture() and the short check after it. Each pause needs its resume before the
        // iteration ends.
        state.PauseTiming();
        std::unique_ptr<EditorSession> session = library.session();
        state.ResumeTiming();
        session->openCapture(*library.capture, false);
        // Fifty is the count from fiftyAnnotations(); fewer would mean that the image opened
        // without its whole document.
        if (!session->baseImage() || session->document()->annotations().size() != 50)
            state.SkipWithError("the capture did not open");
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenCapture5K)->Unit(benchmark::kMillisecond);

// The library's own load of the same image, the yardstick for opening.
void BM_LoadImage5KReference(benchmark::State& state)
{
    BenchLibrary& library = benchLibrary();
    for (auto _ : state) {
        const std::optional<QImage> image = library.store->loadImage(library.capture->id);
        if (!image)
            state.SkipWithError("the image did not load");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_LoadImage5KReference)->Unit(benchmark::kMillisecond);

// Runs the work once and returns its wall time: 2,500,000 nanoseconds give 2.5.
double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_CopyCapture5K(benchmark::State& state)
{
    BenchLibrary& library = benchLibrary();
    // One session serves all iterations, so opening the capture is not part of the copy time.
    std::unique_ptr<EditorSession> session = library.session();
    session->openCapture(*library.capture, false);
    for (auto _ : state) {
        const quint64 before = library.clipboard.changeCount();
        session->copyToClipboard(CopyMode::richPaste, false);
        // A raised count alone would also accept a plainer copy; the five flavours show that the
        // rich form was written.
        if (library.clipboard.changeCount() == before || library.clipboard.contents.flavours.size() != 5)
            state.SkipWithError("nothing rich was copied");
    }

    // How one copy splits: the save with its thumbnail, rendering, the payload's encodings
    // (PNG, RTF, HTML), and handing the item to the clipboard.
    const QImage image = *session->baseImage();
    // Everything from here on runs after the timed loop and feeds only the counters, not the
    // benchmark's own time.
    const AnnotationDocumentState document = session->document()->state();
    const QList<NumberedPinEntry> pins = session->document()->numberedPins();
    double save = 0, render = 0, payload = 0, write = 0;
    constexpr int rounds = 5;
    for (int i = 0; i < rounds; ++i) {
        save += millisecondsOf([&] { session->persistCurrentDocument(true); });
        render += millisecondsOf([&] { benchmark::DoNotOptimize(AnnotationRenderer::render(image, document, 2, 2)); });
        // Declared outside the lambda, so the payload built in one measured step is still there
        // for the clipboard step.
        std::optional<ClipboardPayload> built;
        payload += millisecondsOf([&] {
            built = ClipboardWriter::buildPayload(image, document, pins, 2, CopyMode::richPaste, FooterTheme::dark,
                                                  true, 2);
        });
        // Covers turning the payload into a clipboard item as well as the write itself.
        write += millisecondsOf([&] { library.clipboard.write(ClipboardWriter::clipboardItem(*built)); });
    }
    state.counters["save_ms"] = save / rounds;
    state.counters["render_ms"] = render / rounds;
    // The payload time includes a render of its own, so the separately measured render is taken
    // off to leave the encodings. With totals of 500 and 200 ms over five rounds, this reports 60
    // ms.
    state.counters["encode_ms"] = (payload - render) / rounds;
    state.counters["clipboard_ms"] = write / rounds;
}
BENCHMARK(BM_CopyCapture5K)->Unit(benchmark::kMillisecond);

// Measures 100 quick edits, each asking for a debounced save, followed by the saves that are still
// pending at the end.
void BM_DebouncedEditBurst(benchmark::State& state)
{
    BenchLibrary& library = benchLibrary();
    std::unique_ptr<EditorSession> session = library.session();
    session->openCapture(*library.capture, false);
    constexpr int edits = 100;
    int writes = 0;
    // Counts how often the store announces a change, which stands for the writes that the burst
    // caused.
    const QMetaObject::Connection counting =
        QObject::connect(library.store.get(), &CaptureLibraryStore::itemsChanged, [&] { ++writes; });
    int width = 0;
    for (auto _ : state) {
        for (int i = 0; i < edits; ++i) {
            AnnotationItem item = session->document()->annotations().at(1);
            // The counter carries on across iterations and the width cycles through 1 to 20,
            // starting at 2. Two edits in a row never set the same width, so each one is a real
            // change.
            item.style.lineWidth = 1 + (++width % 20);
            session->document()->updateAnnotation(item, false);
            session->persistCurrentDocumentDebounced(false);
        }
        // Fires the pending save inside the timed loop. No real timer is running, so without this
        // call the debounced save would not happen at all.
        library.scheduler.runAll();
    }
    // The store outlives this function, while the lambda refers to the local `writes`, so the
    // connection must be cut before returning.
    QObject::disconnect(counting);
    state.counters["writes_per_burst"] = double(writes) / double(state.iterations());
    // Seconds per edit, the burst's time spread over its edits.
    state.counters["per_edit"] = benchmark::Counter(double(edits) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DebouncedEditBurst)->Unit(benchmark::kMillisecond);

} // namespace
