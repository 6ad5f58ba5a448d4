// A full-screen picture of a 1920 x 1080 Wayland output, through wlroots' screencopy (grim) and
// through the Screenshot portal side by side, the engine's whole full-screen capture and
// all-screens snapshot (what the overlay waits for) on screencopy, and the program's own capture
// road on each source: a capture request (what the hot key and the tray menu send) to the
// overlay's first paint, and a full-screen request to the capture stored in the library. Needs a
// session: run under scripts/with-wayland.sh.
#include "Capture/Engine/CaptureCoordinator.h"
#include "Capture/Engine/ScreenCaptureEngine.h"
#include "Capture/Panels/CountdownOverlayController.h"
#include "Capture/Panels/FloatingToastController.h"
#include "Capture/Selection/SelectionOverlayController.h"
#include "HotKeys/HotKeyManager.h"
#include "HotKeys/TemporaryEscapeKey.h"
#include "Platform/CompositorDetector.h"
#include "Platform/DesktopWindows.h"
#include "Platform/KeyGrabberShare.h"
#include "Platform/Loader/BackendLoader.h"
#include "Platform/Portal/PortalScreenGrabber.h"
#include "Platform/Qt/QtDisplaySource.h"
#include "Platform/Qt/QtOwnWindowHider.h"
#include "Platform/SessionPlatform.h"
#include "Platform/Wayland/GrimScreenGrabber.h"
#include "Platform/Wayland/SwayWindowList.h"
#include "Preferences/AppSettings.h"
#include "Scrolling/SessionScrollingCapture.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/Scheduler.h"
#include "Support/SilentAlerts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

using namespace quillora;

namespace {

bool screensReady(benchmark::State& state, const QtDisplaySource& displays)
{
    if (displays.displays().empty()) {
        state.SkipWithError("no screen: run inside scripts/with-wayland.sh");
        return false;
    }
    return true;
}

void BM_ScreencopyFullScreen(benchmark::State& state)
{
    QtDisplaySource displays;
    if (!screensReady(state, displays)) {
        return;
    }
    GrimScreenGrabber grim(displays);
    const QRect screen = displays.displays().front().deviceFrame;
    for (auto _ : state) {
        std::optional<QImage> shot = grim.grab(screen, false);
        if (!shot) {
            state.SkipWithError("grim failed");
            break;
        }
        benchmark::DoNotOptimize(shot->constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
}

void BM_PortalFullScreen(benchmark::State& state)
{
    QtDisplaySource displays;
    if (!screensReady(state, displays)) {
        return;
    }
    PortalScreenGrabber portal(displays);
    const QRect screen = displays.displays().front().deviceFrame;
    for (auto _ : state) {
        std::optional<QImage> shot = portal.grab(screen, false);
        if (!shot) {
            state.SkipWithError(portal.lastError() ? portal.lastError()->message.toUtf8().constData()
                                                   : "portal failed");
            break;
        }
        benchmark::DoNotOptimize(shot->constBits());
        // The shot is kept for the rest of this turn of the event loop: end the turn.
        QCoreApplication::processEvents();
    }
}

// The engine's full-screen capture and its snapshot of all screens, as the coordinator asks.
void BM_EngineOnScreencopy(benchmark::State& state)
{
    QtDisplaySource displays;
    if (!screensReady(state, displays)) {
        return;
    }
    GrimScreenGrabber grim(displays);
    SwayWindowList windows(displays, qEnvironmentVariable("SWAYSOCK"), 0);
    std::unique_ptr<DesktopWindows> desktop = BackendLoader::desktopWindows();
    QtOwnWindowHider hider(*desktop);
    ScreenCaptureEngine engine(displays, grim, windows, hider, Scheduler::system());
    const bool snapshot = state.range(0) != 0;
    for (auto _ : state) {
        bool done = false;
        if (snapshot) {
            engine.captureAllDisplaysSnapshot({}, false, [&](ScreenCaptureEngine::SnapshotMap map) {
                done = !map.empty();
                benchmark::DoNotOptimize(map);
            });
            benchmark::DoNotOptimize(engine.listSelectableWindows({}));
        } else {
            engine.captureFullscreen(std::nullopt, {}, false, [&](Expected<CapturedResult> r) { done = bool(r); });
        }
        if (!done) {
            state.SkipWithError("capture failed");
            break;
        }
    }
    state.SetLabel(snapshot ? "snapshot of all screens + window list" : "full screen");
}

// The capture road as the program builds it (overlay, panels, coordinator), on the screen source
// the benchmark names instead of the session's choice, so both sources run side by side.
struct CaptureRoad {
    QTemporaryDir dir;
    CaptureLibraryStore library{dir.path() + QStringLiteral("/Library")};
    AppSettings settings{dir.path() + QStringLiteral("/Quillora.conf")};
    QtDisplaySource displays;
    SessionPlatform platform = BackendLoader::load(SessionBackends::detect());
    std::unique_ptr<ScreenGrabber> grabber;
    SwayWindowList windows{displays, qEnvironmentVariable("SWAYSOCK"), QCoreApplication::applicationPid()};
    QtOwnWindowHider hider{*platform.desktop};
    const CompositorDetector& compositor = *platform.compositor;
    HotKeyManager hotKeys{platform.keys->client()};
    HotKeyEscapeKey escapeKey{hotKeys};
    bench::SilentAlerts silent;
    FloatingToastController toast{displays, Scheduler::system(), compositor, *platform.desktop, [] { return 1.0; }};
    ScreenCaptureEngine engine;
    SelectionOverlayController overlay{displays, escapeKey, Scheduler::system(), *platform.clipboard, compositor};
    CountdownOverlayController countdown{displays,   Scheduler::system(), escapeKey,
                                         compositor, *platform.desktop,   [] { return 1.0; }};
    SessionScrollingCapture scrolling{Scheduler::system(), platform, escapeKey, [] { return 1.0; }};
    CaptureCoordinator coordinator;

    explicit CaptureRoad(bool portal)
        : grabber(portal ? std::unique_ptr<ScreenGrabber>(std::make_unique<PortalScreenGrabber>(displays))
                         : std::make_unique<GrimScreenGrabber>(displays))
        , engine(displays, *grabber, windows, hider, Scheduler::system())
        , coordinator(library, settings,
                      CaptureCoordinator::Services{engine,
                                                   overlay,
                                                   countdown,
                                                   scrolling.coordinator(),
                                                   toast,
                                                   silent,
                                                   silent,
                                                   *platform.clipboard,
                                                   [] { return true; },
                                                   [] {},
                                                   [] {},
                                                   {}})
    {
        settings.setPlaySound(false);
        settings.setOpenEditorDirectly(false);
        settings.setFreezeScreenOnSelection(true);
    }

    // Runs the event loop until `done` or the limit; false on the limit.
    static bool waitFor(const std::function<bool()>& done, int limitMs = 10000)
    {
        QElapsedTimer limit;
        limit.start();
        while (!done() && limit.elapsed() < limitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        return done();
    }
};

// A capture request to the first paint of the frozen overlay, as after the hot key or the tray
// menu's "Capture Area" (the menu's own closing is not counted).
void BM_RequestToOverlayFirstPaint(benchmark::State& state)
{
    const bool portal = state.range(0) != 0;
    CaptureRoad road(portal);
    if (!screensReady(state, road.displays)) {
        return;
    }
    bool painted = false;
    road.overlay.setOnFirstPaint([&painted] { painted = true; });
    for (auto _ : state) {
        painted = false;
        road.coordinator.start(CaptureWorkflowMode::standardArea());
        const bool ok = CaptureRoad::waitFor([&] { return painted; });
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError("the overlay never painted");
            return;
        }
        road.overlay.dismiss();
        // Let the compositor take the last overlay down before the next request.
        CaptureRoad::waitFor([] { return false; }, 100);
        state.ResumeTiming();
    }
    const QRect screen = road.displays.displays().front().deviceFrame;
    state.SetLabel(QStringLiteral("%1 %2x%3")
                       .arg(portal ? QStringLiteral("portal") : QStringLiteral("screencopy"))
                       .arg(screen.width())
                       .arg(screen.height())
                       .toStdString());
}

// A full-screen request to the capture saved in the library and put on the clipboard (the
// card's hand-off), as after the hot key or the tray menu's "Full Screen".
void BM_FullScreenToLibrary(benchmark::State& state)
{
    const bool portal = state.range(0) != 0;
    CaptureRoad road(portal);
    if (!screensReady(state, road.displays)) {
        return;
    }
    bool stored = false;
    bool failed = false;
    road.coordinator.onShowQuickOverlay = [&stored](const CaptureItem&) { stored = true; };
    road.coordinator.onCaptureCancelled = [&failed] { failed = true; };
    for (auto _ : state) {
        stored = false;
        road.coordinator.start(CaptureWorkflowMode::standardFullscreen());
        const bool ok = CaptureRoad::waitFor([&] { return stored || failed; });
        if (!ok || failed) {
            state.SkipWithError(road.silent.lastWarning.isEmpty() ? "no capture stored"
                                                                  : road.silent.lastWarning.toUtf8().constData());
            return;
        }
        // The event loop turns between two requests, as between two key presses: the portal's
        // picture of one turn is never the next request's.
        state.PauseTiming();
        CaptureRoad::waitFor([] { return false; }, 20);
        state.ResumeTiming();
    }
    state.SetLabel(portal ? "portal" : "screencopy");
    state.counters["stored"] = double(road.library.items().size());
}

} // namespace

BENCHMARK(BM_ScreencopyFullScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PortalFullScreen)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EngineOnScreencopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Screencopy (0) and the portal (1), one beside the other.
BENCHMARK(BM_RequestToOverlayFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FullScreenToLibrary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
