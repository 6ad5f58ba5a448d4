// The editor canvas on a 5K capture: a full paint at fit zoom, one step of a live drag, and
// opening a capture up to the first paint.
#include "Editor/Canvas/CanvasScrollView.h"
#include "Editor/Canvas/VectorCanvasView.h"
#include "Editor/Session/EditorSession.h"
#include "Models/AnnotationDocument.h"
#include "Platform/Clipboard.h"
#include "Preferences/AppSettings.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/NoDialogs.h"
#include "Support/NullClipboard.h"
#include "Support/Scheduler.h"
#include "Support/SyntheticImages.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace quillora;

namespace {

constexpr int kViewportWidth = 1440;
constexpr int kViewportHeight = 900;

AnnotationItem make(AnnotationKind kind, ColorRGBA color = NamedColor::electricQuil)
{
    return AnnotationItem(std::move(kind), AnnotationStyle(color));
}

// The overlay annotation takes encoded bytes, not a QImage. At 240 x 160 the picture has the 3:2
// shape of the 120 x 80 rectangle that scene gives it.
QByteArray overlayPng()
{
    QImage image(240, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(250, 200, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// 200 annotations, every kind in turn, spread over a capture of w x h points; the last is an arrow.
QList<AnnotationItem> scene(double w, double h)
{
    const QByteArray png = overlayPng();
    QList<AnnotationItem> items;
    for (int i = 0; i < 200; ++i) {
        // The remainders scatter the items while keeping their corners inside: for 2560 x 1440, x
        // stays in 40 to 2300 and y in 40 to 1240. Item 30 has 2910 mod 2260 + 40 = 690 and 1830
        // mod 1200 + 40 = 670. Needs w above 300 and h above 240.
        const double x = std::fmod(97.0 * i, w - 300) + 40;
        const double y = std::fmod(61.0 * i, h - 240) + 40;
        const Point p(x, y);
        // 200 items over 11 kinds give 18 of each, and one more of cases 0 and 1. Item 199 is a
        // rectangle until the arrow below replaces it, so the scene ends with 20 arrows and 18
        // rectangles.
        switch (i % 11) {
        case 0: items.append(make(AnnotationKind::Arrow{p, Point(x + 180, y + 90), std::nullopt})); break;
        case 1: items.append(make(AnnotationKind::Rectangle{Rect(x, y, 160, 100), 6}, NamedColor::blue)); break;
        case 2: items.append(make(AnnotationKind::Ellipse{Rect(x, y, 160, 100)}, NamedColor::green)); break;
        case 3: items.append(make(AnnotationKind::Line{p, Point(x + 200, y + 40)}, NamedColor::orange)); break;
        case 4:
            items.append(make(AnnotationKind::Text{p, QStringLiteral("Note %1").arg(i)}, NamedColor::purple));
            break;
        case 5: {
            QList<Point> points;
            for (int k = 0; k < 40; ++k)
                points.append(Point(x + 5 * k, y + 20 * std::sin(k / 3.0)));
            items.append(make(AnnotationKind::Freehand{points, i % 2 == 0}, NamedColor::yellow));
            break;
        }
        case 6:
            // 11 and 3 share no factor, so successive redactions go through the values 0, 2 and 1
            // (items 6, 17 and 28).
            items.append(make(AnnotationKind::Redact{Rect(x, y, 200, 80), RedactMode(i % 3)}, NamedColor::black));
            break;
        case 7: items.append(make(AnnotationKind::Spotlight{Rect(x, y, 220, 140), i % 2 == 0, 0.5})); break;
        case 8: items.append(make(AnnotationKind::Magnifier{p, 70, 2, std::nullopt}, NamedColor::blue)); break;
        case 9: items.append(make(AnnotationKind::ImageOverlay{Rect(x, y, 120, 80), png})); break;
        default: items.append(make(AnnotationKind::NumberedPin{p, Point(x + 60, y + 50), QStringLiteral("c")})); break;
        }
    }
    // The one the drag moves, on top of the others.
    items.last() = make(AnnotationKind::Arrow{Point(w / 2, h / 2), Point(w / 2 + 200, h / 2 + 100), std::nullopt});
    return items;
}

using bench::NoDialogs;
using bench::NullClipboard;

// A library with the 5K capture and its annotations, a session and the canvas in a window.
struct Editor {
    // Members are destroyed in reverse order, so the order here matters: the scroll view goes
    // before the session it was built on, the session before the library, settings and services it
    // was given, and the directory with their files last.
    QTemporaryDir root;
    NullClipboard clipboard;
    NoDialogs dialogs;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<CaptureLibraryStore> library;
    std::unique_ptr<EditorSession> session;
    std::unique_ptr<CanvasScrollView> scroll;
    std::optional<CaptureItem> item;

    Editor()
    {
        settings = std::make_unique<AppSettings>(root.filePath(QStringLiteral("Quillora.conf")));
        library = std::make_unique<CaptureLibraryStore>(root.filePath(QStringLiteral("Library")));
        AnnotationDocumentState state;
        // In points, not pixels: the 5120 x 2880 capture is saved with a scale of 2, which makes
        // it 2560 x 1440.
        state.annotations = scene(2560, 1440);
        item = library->saveNewCapture(SyntheticImages::screenshot5K(), 2, QStringLiteral("5K"), state).value();
        newSession();
    }

    void newSession()
    {
        // The old view was built on the old session, so it must go before the assignment below
        // destroys that session.
        scroll.reset();
        session = std::make_unique<EditorSession>(
            *library, *settings, EditorSessionServices{clipboard, Scheduler::system(), dialogs, nullptr});
        scroll = std::make_unique<CanvasScrollView>(*session);
        scroll->resize(kViewportWidth, kViewportHeight);
        scroll->show();
        // Delivers the pending show and layout events, so that the canvas has its size before a
        // capture is opened.
        QApplication::processEvents();
    }

    // Fetch it again after newSession, which replaces the scroll view; a reference kept from
    // before no longer holds.
    VectorCanvasView& canvas() { return *scroll->canvas(); }

    void open()
    {
        session->openCapture(*item, false);
        QApplication::processEvents();
        canvas().refreshFromSession();
    }
};

void paintFully(VectorCanvasView& canvas, QImage& target)
{
    // render() runs the paint code at once for the whole widget, straight into the image, whatever
    // part of it is visible and without waiting for the event loop. The target must be as large as
    // the canvas.
    canvas.render(&target);
}

void BM_CanvasPaintFit5K(benchmark::State& state)
{
    Editor editor;
    editor.open();
    VectorCanvasView& canvas = editor.canvas();
    QImage target(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    paintFully(canvas, target); // fills the caches, as the first paint after opening does
    for (auto _ : state) {
        paintFully(canvas, target);
        benchmark::DoNotOptimize(target.constBits());
    }
    // Reports the zoom that was timed, since fit zoom follows from the viewport and the capture's
    // size.
    state.counters["scale"] = canvas.geometry().effectiveScale();
}
BENCHMARK(BM_CanvasPaintFit5K)->Unit(benchmark::kMillisecond);

void BM_CanvasDragStep(benchmark::State& state)
{
    Editor editor;
    editor.open();
    VectorCanvasView& canvas = editor.canvas();
    AnnotationDocument& document = *editor.session->document();
    // A copy, not a reference: the drag changes the document's item, and the loop compares it with
    // this one. The pointer taken from its kind below also stays valid because of that.
    const AnnotationItem arrow = document.annotations().last();
    document.setSelectedAnnotationID(arrow.id);
    editor.session->setActiveTool(AnnotationTool::select);
    editor.canvas().refreshFromSession();
    QApplication::processEvents();
    const auto* a = arrow.kind.as<AnnotationKind::Arrow>();
    // Grab the arrow on its shaft, away from its handles.
    QPointF at = canvas.geometry().toView(Point(a->start.x + 40, a->start.y + 20)).toQt();
    QMouseEvent pressEvent(QEvent::MouseButtonPress, at, canvas.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
    // sendEvent calls the handler directly and returns when it is done, so the drag has begun
    // before the first timed move.
    QApplication::sendEvent(&canvas, &pressEvent);
    QApplication::processEvents();
    double step = 1;
    bool moved = false;
    for (auto _ : state) {
        // The sign flips on each pass, so the pointer goes one step out and one back. However many
        // iterations run, the arrow stays near its place and the repainted area stays alike.
        at += QPointF(step, 0.5 * step);
        step = -step;
        QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &move);
        // The repaint of what the step damaged.
        QApplication::processEvents();
        // Has to be remembered: after every second step the pointer is back where it started, so a
        // single look at the end could miss the movement. Once true, the comparison is skipped.
        moved = moved || document.annotations().last().kind != arrow.kind;
    }
    QMouseEvent releaseEvent(QEvent::MouseButtonRelease, at, canvas.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                             Qt::NoModifier);
    QApplication::sendEvent(&canvas, &releaseEvent);
    // Back and forth by a point: whether the arrow followed the pointer at all.
    state.counters["moved"] = moved;
}
BENCHMARK(BM_CanvasDragStep)->Unit(benchmark::kMillisecond);

void BM_OpenInEditor5K(benchmark::State& state)
{
    Editor editor;
    double openMs = 0;
    double paintMs = 0;
    for (auto _ : state) {
        // Taking down the last window and building a new session and view is not part of opening,
        // so it stays off the clock. Each iteration thus opens the capture in a fresh session.
        state.PauseTiming();
        editor.newSession();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        // open() also processes events, so work that opening queues counts as open_ms.
        editor.open();
        openMs += timer.nsecsElapsed() / 1e6;
        timer.restart();
        // repaint() paints before it returns, where update() would only queue the paint and leave
        // the timer nothing to measure.
        editor.canvas().repaint();
        paintMs += timer.nsecsElapsed() / 1e6;
    }
    // The sums are divided by the number of iterations: 300 ms over 10 iterations is shown as 30.
    state.counters["open_ms"] = benchmark::Counter(openMs, benchmark::Counter::kAvgIterations);
    state.counters["paint_ms"] = benchmark::Counter(paintMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenInEditor5K)->Unit(benchmark::kMillisecond);

} // namespace
