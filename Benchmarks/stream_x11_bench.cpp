// One grab of a scrolling capture's region through the shared-memory segment into a frame, as
// the stream thread does 20 times a second. Needs an X server: run under scripts/with-x11.sh.
#include "Platform/X11/X11RegionGrabber.h"

#include <benchmark/benchmark.h>

using namespace quillora;

namespace {

void BM_StreamFrame1920x1080(benchmark::State& state)
{
    Expected<std::unique_ptr<X11RegionGrabber>> grabber = X11RegionGrabber::open(QRect(0, 0, 1920, 1080));
    if (!grabber) {
        state.SkipWithError(grabber.error().message.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        Expected<QImage> frame = (*grabber)->grab();
        if (!frame) {
            state.SkipWithError("grab refused");
            break;
        }
        benchmark::DoNotOptimize(frame->constBits());
    }
    state.SetLabel((*grabber)->usesSharedMemory() ? "MIT-SHM" : "plain GetImage");
}

} // namespace

BENCHMARK(BM_StreamFrame1920x1080)->Unit(benchmark::kMillisecond);
