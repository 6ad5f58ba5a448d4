// The scrolling capture's region stream on a wlroots compositor at 1600 x 2000: one frame's copy
// (screencopy of the region into shared memory, made opaque RGB32; the compositor's part and our
// conversion apart), and the frames a second the stream thread delivers. The headless output is
// grown to hold the region. Needs a session: run under scripts/with-wayland.sh.
#include "Platform/Qt/QtDisplaySource.h"
#include "Platform/Wayland/WaylandRegionFrameStream.h"
#include "Platform/Wayland/WaylandRegionGrabber.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace quillora;

namespace {

const QRect region(0, 0, 1600, 2000);

// The first output made large enough for the region, once Qt has seen the change.
bool outputHoldsRegion(benchmark::State& state)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        state.SkipWithError("no screen: run inside scripts/with-wayland.sh");
        return false;
    }
    if (!screen->geometry().contains(region)) {
        QProcess sway;
        sway.start(QStringLiteral("swaymsg"), {"output", "*", "mode", "1600x2000", "position", "0", "0"});
        sway.waitForFinished(5000);
        QElapsedTimer clock;
        clock.start();
        while (!QGuiApplication::primaryScreen()->geometry().contains(region) && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }
    if (!QGuiApplication::primaryScreen()->geometry().contains(region)) {
        state.SkipWithError("the output could not be made 1600x2000");
        return false;
    }
    return true;
}

void BM_RegionFrameCopy1600x2000(benchmark::State& state)
{
    if (!outputHoldsRegion(state)) {
        return;
    }
    Expected<std::unique_ptr<WaylandRegionGrabber>> grabber = WaylandRegionGrabber::open(region);
    if (!grabber) {
        state.SkipWithError(grabber.error().message.toUtf8().constData());
        return;
    }
    double compositorMs = 0;
    double conversionMs = 0;
    for (auto _ : state) {
        Expected<QImage> frame = (*grabber)->grab();
        if (!frame) {
            state.SkipWithError(frame.error().message.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(frame->constBits());
        compositorMs += double((*grabber)->lastTiming().compositor.count()) / 1000;
        conversionMs += double((*grabber)->lastTiming().conversion.count()) / 1000;
    }
    // The compositor's part includes waiting for its next output frame (60 a second headless).
    state.counters["compositor_ms"] = benchmark::Counter(compositorMs, benchmark::Counter::kAvgIterations);
    state.counters["convert_ms"] = benchmark::Counter(conversionMs, benchmark::Counter::kAvgIterations);
}

// Each iteration streams for one second, taking every frame as the session's loops would.
void BM_RegionStream1600x2000(benchmark::State& state)
{
    if (!outputHoldsRegion(state)) {
        return;
    }
    QtDisplaySource displays;
    WaylandRegionFrameStream stream{displays};
    if (Expected<void> started = stream.start(region); !started) {
        state.SkipWithError(started.error().message.toUtf8().constData());
        return;
    }
    std::int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1000 && stream.isRunning()) {
            if (std::optional<QImage> frame = stream.takeFrame()) {
                benchmark::DoNotOptimize(frame->constBits());
                ++frames;
            }
            QThread::msleep(2);
        }
        seconds += double(clock.nsecsElapsed()) / 1e9;
    }
    if (!stream.isRunning()) {
        state.SkipWithError(stream.failure() ? stream.failure()->message.toUtf8().constData() : "the stream stopped");
    }
    stream.stop();
    state.counters["fps"] = seconds > 0 ? double(frames) / seconds : 0;
}

} // namespace

BENCHMARK(BM_RegionFrameCopy1600x2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionStream1600x2000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
