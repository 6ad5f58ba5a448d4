// The capture road's hot paths on a real X server (the bench script starts a 5120 x 2880 Xvfb):
// a whole-screen grab against one plain GetImage, a capture request to the first painted
// selection panel, and a frozen area outcome to the capture saved and on the clipboard.
#include "Capture/CaptureCoordinator.h"
#include "Capture/CaptureSystem.h"
#include "Capture/CountdownPresenter.h"
#include "Capture/ScreenCaptureEngine.h"
#include "Capture/ScrollingCaptureCoordinator.h"
#include "Capture/SelectionOverlay.h"
#include "Capture/SelectionOverlayController.h"
#include "Capture/ToastPresenter.h"
#include "Platform/Clipboard.h"
#include "Platform/OwnWindowHider.h"
#include "Platform/QtDisplaySource.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11ScreenGrabber.h"
#include "Platform/X11/X11WindowList.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/Scheduler.h"
#include "Support/SilentAlerts.h"
#include "System/AppSettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace quillora;

namespace {

QRect screenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? QRect(QPoint(0, 0), screen->size() * screen->devicePixelRatio()) : QRect();
}

void serverRoundTrip()
{
    if (xcb_connection_t* c = X11Connection::application()) {
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
}

bool needsX11(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X server (run through scripts/bench.sh)");
        return false;
    }
    return true;
}

void BM_GrabScreen5K(benchmark::State& state)
{
    if (!needsX11(state)) {
        return;
    }
    X11ScreenGrabber grabber;
    const QRect rect = screenRect();
    for (auto _ : state) {
        std::optional<QImage> image = grabber.grab(rect, false);
        if (!image) {
            state.SkipWithError("grab failed");
            return;
        }
        benchmark::DoNotOptimize(image->constBits());
    }
    state.counters["shm"] = grabber.usesSharedMemory() ? 1 : 0;
    state.counters["pixels"] = rect.width() * rect.height();
}
BENCHMARK(BM_GrabScreen5K)->Unit(benchmark::kMillisecond);

void BM_GrabScreen5KGetImage(benchmark::State& state)
{
    if (!needsX11(state)) {
        return;
    }
    X11ScreenGrabber grabber;
    const QRect rect = screenRect();
    for (auto _ : state) {
        std::optional<QImage> image = grabber.grabWithGetImage(rect);
        if (!image) {
            state.SkipWithError("grab failed");
            return;
        }
        benchmark::DoNotOptimize(image->constBits());
    }
}
BENCHMARK(BM_GrabScreen5KGetImage)->Unit(benchmark::kMillisecond);

void BM_StartToOverlay5K(benchmark::State& state)
{
    if (!needsX11(state)) {
        return;
    }
    QTemporaryDir dir;
    CaptureLibraryStore library(dir.path() + "/Library");
    AppSettings settings(dir.path() + "/Quillora.conf");
    settings.setFreezeScreenOnSelection(true);
    CaptureSystem system(library, settings, Clipboard::system(), Scheduler::system());
    bool painted = false;
    system.overlay().setOnFirstPaint([&painted] { painted = true; });
    for (auto _ : state) {
        painted = false;
        system.coordinator().start(CaptureWorkflowMode::standardArea());
        QElapsedTimer limit;
        limit.start();
        while (!painted && limit.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        state.PauseTiming();
        if (!painted) {
            state.SkipWithError("the overlay never painted");
            return;
        }
        system.overlay().dismiss();
        QCoreApplication::processEvents();
        // The server's work of taking the last overlay down belongs to no start.
        serverRoundTrip();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToOverlay5K)->Unit(benchmark::kMillisecond)->Iterations(20);

// An overlay that keeps the completion so the benchmark can deliver the outcome itself.
class HeldOverlay final : public SelectionOverlay {
public:
    void beginSelection(SelectionMode, std::vector<SelectableWindowInfo>,
                        std::map<std::uint32_t, FrozenDisplaySnapshot>, bool, bool, QString, CursorToggle,
                        Completion completion) override
    {
        held = std::move(completion);
    }
    void dismiss() override {}
    std::set<std::uint32_t> activeWindowIDs() const override { return {}; }
    bool isActive() const override { return false; }
    Completion held;
};

class NoCountdown final : public CountdownPresenter {
public:
    void start(int, const Wording&, std::function<void()>, std::function<void()>) override {}
    void cancel() override {}
    std::optional<std::uint32_t> activeWindowID() const override { return std::nullopt; }
};

class NoToast final : public ToastPresenter {
public:
    void show(const Wording&, std::optional<QColor>, double, ToastKind) override {}
    std::optional<std::uint32_t> activeWindowID() const override { return std::nullopt; }
};

void BM_AreaToClipboard(benchmark::State& state)
{
    if (!needsX11(state)) {
        return;
    }
    QTemporaryDir dir;
    CaptureLibraryStore library(dir.path() + "/Library");
    AppSettings settings(dir.path() + "/Quillora.conf");
    settings.setPlaySound(false);
    QtDisplaySource displays;
    X11ScreenGrabber grabber;
    X11WindowList windows;
    QtOwnWindowHider hider;
    ScreenCaptureEngine engine(displays, grabber, windows, hider, Scheduler::system());
    HeldOverlay overlay;
    NoCountdown countdown;
    ScrollingCaptureCoordinator scrolling(Scheduler::system());
    NoToast toast;
    bench::SilentAlerts silent;
    CaptureCoordinator coordinator(library, settings,
                                   {engine,
                                    overlay,
                                    countdown,
                                    scrolling,
                                    toast,
                                    silent,
                                    silent,
                                    Clipboard::system(),
                                    [] { return true; },
                                    [] {},
                                    [] {},
                                    {}});
    bool handedOff = false;
    coordinator.onShowQuickOverlay = [&handedOff](const CaptureItem&) { handedOff = true; };
    coordinator.onCaptureCancelled = [&state] { state.SkipWithError("the capture failed"); };

    QImage picture(2560, 1440, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
        }
    }
    const Rect frame(0, 0, 2560, 1440);
    const FrozenDisplaySnapshot snapshot{1, picture, 1.0, frame};
    for (auto _ : state) {
        state.PauseTiming();
        coordinator.start(CaptureWorkflowMode::standardArea());
        QCoreApplication::processEvents();
        handedOff = false;
        SelectionOverlay::Completion completion = std::move(overlay.held);
        state.ResumeTiming();
        completion(SelectionOutcomes::Area{frame, snapshot});
        if (!handedOff) {
            state.SkipWithError("no hand-off");
            return;
        }
    }
}
BENCHMARK(BM_AreaToClipboard)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
