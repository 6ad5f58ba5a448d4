// A full-screen picture of a 1920 x 1080 Wayland output, through wlroots' screencopy (grim) and
// through the Screenshot portal side by side, and the engine's whole full-screen capture and
// all-screens snapshot (what the overlay waits for) on screencopy. Needs a session: run under
// scripts/with-wayland.sh.
#include "Capture/ScreenCaptureEngine.h"
#include "Platform/OwnWindowHider.h"
#include "Platform/Portal/PortalScreenGrabber.h"
#include "Platform/QtDisplaySource.h"
#include "Platform/Wayland/GrimScreenGrabber.h"
#include "Platform/Wayland/SwayWindowList.h"
#include "Support/Scheduler.h"

#include <QCoreApplication>
#include <QEventLoop>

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
    const QRect screen = displays.displays().front().nativeGeometry;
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
    const QRect screen = displays.displays().front().nativeGeometry;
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
    QtOwnWindowHider hider;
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

} // namespace

BENCHMARK(BM_ScreencopyFullScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PortalFullScreen)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EngineOnScreencopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
