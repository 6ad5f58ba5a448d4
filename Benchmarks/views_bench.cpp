// The editor views on their hot paths, offscreen: scrolling the capture tray over a 10,000-capture
// library with its thumbnails cached, opening that tray, and one keystroke in a pin comment of a
// 100-pin document until the sidebar, the canvas and the comments-card preview are up to date.
#include "Editor/Canvas/CanvasScrollView.h"
#include "Editor/Canvas/VectorCanvasView.h"
#include "Editor/PreviewBar/FooterPreviewBar.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/Sidebar/CommentRowView.h"
#include "Editor/Sidebar/CommentTextEdit.h"
#include "Editor/Sidebar/CommentsSidebarView.h"
#include "Editor/Tray/CaptureTrayView.h"
#include "Editor/Tray/TrayListView.h"
#include "Platform/Clipboard.h"
#include "Preferences/AppSettings.h"
#include "Storage/AtomicFile.h"
#include "Storage/CaptureIndexFile.h"
#include "Storage/CaptureLibraryStore.h"
#include "Storage/LibraryFolder.h"
#include "Support/NoDialogs.h"
#include "Support/NullClipboard.h"
#include "Support/Scheduler.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <map>
#include <memory>
using namespace quillora;

namespace {

using bench::NoDialogs;
using bench::NullClipboard;

// Holds delayed actions without running them: the debounced save is not part of a keystroke.
class HoldingScheduler final : public Scheduler {
public:
    TaskId schedule(std::chrono::milliseconds, QObject*, std::function<void()>) override { return ++m_next; }
    void cancel(TaskId) override {}
    bool isPending(TaskId) const override { return false; }
    std::chrono::milliseconds now() const override { return {}; }

private:
    TaskId m_next = 0;
};

QByteArray thumbnailPng(int index)
{
    QImage image(272, 148, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromHsv((index * 37) % 360, 120, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Counts the paint events of the widgets it watches.
class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
    std::map<QObject*, int> paints;
};

// A library of `count` captures, each with a thumbnail file (a few distinct pictures).
struct ViewsFixture {
    explicit ViewsFixture(int count)
    {
        folder = dir.path() + QStringLiteral("/Library");
        QDir().mkpath(folder);
        const LibraryFolder files(folder);
        QList<QByteArray> thumbnails;
        for (int i = 0; i < 8; ++i)
            thumbnails.append(thumbnailPng(i));
        QList<CaptureItem> items;
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        for (int i = 0; i < count; ++i) {
            const QUuid id = QUuid::createUuid();
            items.append(CaptureItem(id, start.addSecs(-i * 60), start.addSecs(-i * 60),
                                     QStringLiteral("Screenshot %1").arg(i), 2880, 1800, 2, i % 7 == 0, i % 5, i % 5,
                                     i % 3 == 0 ? 1 : 0, i % 3 == 0 ? QStringLiteral("A comment") : QString(), {}));
            // The library keeps only entries whose files exist; the picture itself is never read here.
            for (const QString& path : {files.imagePath(id), files.statePath(id)}) {
                QFile placeholder(path);
                if (!placeholder.open(QIODevice::WriteOnly))
                    qFatal("cannot write the benchmark's library");
            }
            QFile file(files.thumbnailPath(id));
            if (!file.open(QIODevice::WriteOnly) || file.write(thumbnails[i % 8]) < 0)
                qFatal("cannot write the benchmark's library");
        }
        if (!AtomicFile::write(files.indexPath(), *CaptureIndexFile::write(items)))
            qFatal("cannot write the benchmark's index");
        settings = std::make_unique<AppSettings>(dir.path() + QStringLiteral("/Quillora.conf"));
        store = std::make_unique<CaptureLibraryStore>(folder);
        session = std::make_unique<EditorSession>(*store, *settings,
                                                  EditorSessionServices{clipboard, scheduler, dialogs, nullptr});
    }

    QTemporaryDir dir;
    QString folder;
    NullClipboard clipboard;
    HoldingScheduler scheduler;
    NoDialogs dialogs;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<CaptureLibraryStore> store;
    std::unique_ptr<EditorSession> session;
};

ViewsFixture& tenThousand()
{
    static ViewsFixture fixture(10'000);
    return fixture;
}

// Wide enough for 12 cards at the interface scale 1 (154 points each with the gap).
constexpr int trayWidth = 12 * 154 + 14;

void BM_TrayScroll10k(benchmark::State& state)
{
    ViewsFixture& fixture = tenThousand();
    CaptureTrayView tray(*fixture.session);
    tray.resize(trayWidth, 200);
    tray.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = tray.listView()->horizontalScrollBar();
    // One step is one card; a lap of 150 cards stays within the thumbnail cache.
    const int step = 154;
    const int lap = 150 * step;
    for (int value = 0; value <= lap; value += step) {
        bar->setValue(value);
        tray.listView()->viewport()->repaint();
    }
    int value = 0;
    for (auto _ : state) {
        value = value >= lap ? 0 : value + step;
        bar->setValue(value);
        tray.listView()->viewport()->repaint();
    }
    state.counters["cards"] = double(tray.listView()->model()->rowCount());
}
BENCHMARK(BM_TrayScroll10k)->Unit(benchmark::kMillisecond);

void BM_TrayOpen10k(benchmark::State& state)
{
    ViewsFixture& fixture = tenThousand();
    for (auto _ : state) {
        CaptureTrayView tray(*fixture.session);
        tray.resize(trayWidth, 200);
        tray.show();
        QCoreApplication::processEvents();
        tray.repaint();
    }
}
BENCHMARK(BM_TrayOpen10k)->Unit(benchmark::kMillisecond);

void BM_SidebarKeystroke100(benchmark::State& state)
{
    ViewsFixture fixture(1);
    AnnotationDocumentState document;
    for (int i = 0; i < 100; ++i)
        document.annotations.append(AnnotationItem(AnnotationKind(AnnotationKind::NumberedPin{
            Point(40 + (i % 10) * 120, 40 + (i / 10) * 90), std::nullopt, QStringLiteral("Comment %1").arg(i + 1)})));
    QImage image(1440, 960, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(230, 236, 245));
    Expected<CaptureItem> item = fixture.store->saveNewCapture(image, 1, QStringLiteral("Pins"), document);
    if (!item.hasValue())
        qFatal("cannot save the benchmark's capture");
    fixture.session->openCapture(item.value(), false);
    fixture.session->view().setShowFooterPreview(true);

    CanvasScrollView canvas(*fixture.session);
    canvas.resize(1000, 700);
    canvas.show();
    CommentsSidebarView sidebar(*fixture.session);
    sidebar.resize(300, 900);
    sidebar.show();
    FooterPreviewBar preview(*fixture.session);
    preview.resize(1000, 200);
    preview.show();
    QCoreApplication::processEvents();
    const QUuid pin = fixture.session->document()->numberedPins()[50].id;
    CommentTextEdit* field = sidebar.row(pin)->commentEdit();
    // The row typed in is in view, as it is for a user.
    sidebar.scrollArea()->ensureWidgetVisible(sidebar.row(pin));
    QCoreApplication::processEvents();
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    PaintCounter counter;
    QObject* canvasView = canvas.canvas();
    canvasView->installEventFilter(&counter);
    field->viewport()->installEventFilter(&counter);
    preview.installEventFilter(&counter);
    bool type = true;
    for (auto _ : state) {
        // Typing and deleting in turn keeps the comment's length steady.
        QKeyEvent press(QEvent::KeyPress, type ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                        type ? QStringLiteral("a") : QString());
        QApplication::sendEvent(field, &press);
        type = !type;
        // Delivers the layout and paint requests the edit caused; the canvas defers its refresh
        // by one turn, so a second turn paints it.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    if (sidebar.row(pin)->commentEdit() != field)
        state.SkipWithError("the typed-in row was rebuilt");
    // Each should be about 1: every keystroke repainted the canvas, the field and the card.
    const double keystrokes = double(state.iterations());
    state.counters["canvasPaints"] = counter.paints[canvasView] / keystrokes;
    state.counters["fieldPaints"] = counter.paints[field->viewport()] / keystrokes;
    state.counters["previewPaints"] = counter.paints[&preview] / keystrokes;
}
BENCHMARK(BM_SidebarKeystroke100)->Unit(benchmark::kMillisecond);

} // namespace
