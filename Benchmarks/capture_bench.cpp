// The capture road's hot paths on a real X server (the bench script starts a 5120 x 2880 Xvfb):
// a whole-screen grab against one plain GetImage, a capture request to the first painted
// selection panel (with and without the quick card up) against the plain grab-dim-put floor, a
// frozen area outcome to the capture saved and on the clipboard, a whole-screen capture to its
// card painted, and a burst of captures with the card up.
#include "Capture/Engine/CaptureCoordinator.h"
#include "Capture/Engine/CaptureSystem.h"
#include "Capture/Engine/ScreenCaptureEngine.h"
#include "Capture/Panels/CountdownPresenter.h"
#include "Capture/Panels/ToastPresenter.h"
#include "Capture/Selection/OverlayPanel.h"
#include "Capture/Selection/QuickOverlayController.h"
#include "Capture/Selection/SelectionOverlay.h"
#include "Capture/Selection/SelectionOverlayController.h"
#include "Capture/Selection/SelectionOverlayView.h"
#include "HotKeys/HotKeyManager.h"
#include "HotKeys/TemporaryEscapeKey.h"
#include "Platform/Clipboard.h"
#include "Platform/DesktopWindows.h"
#include "Platform/KeyGrabberShare.h"
#include "Platform/Loader/BackendLoader.h"
#include "Platform/Qt/QtDisplaySource.h"
#include "Platform/Qt/QtOwnWindowHider.h"
#include "Platform/SessionPlatform.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11ScreenGrabber.h"
#include "Platform/X11/X11WindowList.h"
#include "Preferences/AppSettings.h"
#include "Scrolling/SessionScrollingCapture.h"
#include "SessionAccess/PermissionsManager.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/BusyMachine.h"
#include "Support/Scheduler.h"
#include "Support/SilentAlerts.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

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

// A desktop's screen has been drawn before any capture; a fresh Xvfb's has not, and the
// server's first writes to each page of its frame buffer (the first overlay's put) fault them
// in, some 25 ms at 5K that no real screen pays. A background on the root, as a desktop's
// wallpaper, draws it once before the first case.
void paintDesktop()
{
    static bool painted = false;
    xcb_connection_t* c = X11Connection::application();
    if (painted || c == nullptr) {
        return;
    }
    painted = true;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::uint32_t background = 0x336699;
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXEL, &background);
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    serverRoundTrip();
}

bool needsX11(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X server (run through scripts/bench.sh)");
        return false;
    }
    paintDesktop();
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

// Processes events until the condition holds, five seconds at most.
template <typename Condition>
bool waitFor(Condition condition)
{
    QElapsedTimer limit;
    limit.start();
    while (!condition() && limit.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return condition();
}

// The capture system over a temporary library, with the quick card the program shows after a
// capture.
struct CaptureRig {
    QTemporaryDir dir;
    CaptureLibraryStore library{dir.path() + "/Library"};
    AppSettings settings{dir.path() + "/Quillora.conf"};
    SessionPlatform platform = BackendLoader::load(SessionBackends::detect());
    HotKeyManager hotKeys{platform.keys->client()};
    PermissionsManager permissions{platform.backends, *platform.screenAccess};
    CaptureSystem system{platform, hotKeys, permissions, library, settings, Clipboard::system(), Scheduler::system()};
    QuickOverlayController card{system.displays(), Scheduler::system(), settings, system.compositor(),
                                *platform.desktop};
    int handOffs = 0;

    CaptureRig()
    {
        settings.setPlaySound(false);
        system.coordinator().additionalExcludedWindowIDs = [this] {
            std::set<std::uint32_t> ids;
            if (const auto id = card.activeWindowID()) {
                ids.insert(*id);
            }
            return ids;
        };
        system.coordinator().onShowQuickOverlay = [this](const CaptureItem& item) {
            ++handOffs;
            card.show(
                item, library, [](bool) {}, [] {}, [] {});
        };
    }
    bool cardShown() const { return card.panel() != nullptr && card.panel()->isVisible(); }
    // Shows the card of a small capture, as after an earlier one.
    bool showCard()
    {
        QImage small(400, 300, QImage::Format_RGB32);
        small.fill(Qt::darkCyan);
        const Expected<CaptureItem> item = library.saveNewCapture(small, 1, std::nullopt, {});
        if (!item) {
            return false;
        }
        card.show(
            *item, library, [](bool) {}, [] {}, [] {});
        QCoreApplication::processEvents();
        serverRoundTrip();
        return cardShown();
    }
};

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * 4096 / (1024 * 1024);
}

int segmentsMade(CaptureRig& rig)
{
    const auto* grabber = dynamic_cast<const X11ScreenGrabber*>(rig.platform.screenGrabber.get());
    return grabber != nullptr ? grabber->segmentsCreated() : 0;
}

// Opens an area selection and waits for its first paint, as after the hot key.
bool openArea(CaptureRig& rig, bool& painted)
{
    painted = false;
    rig.system.coordinator().start(CaptureWorkflowMode::standardArea());
    const bool ok = waitFor([&painted] { return painted; });
    // The frame is flushed after its paint; the server has put it once this returns.
    serverRoundTrip();
    return ok;
}

// Escape, as the user ends a selection: the coordinator puts back the windows it hid.
void closeOverlay(CaptureRig& rig)
{
    if (!rig.system.overlay().panels().empty()) {
        rig.system.overlay().panels().front()->view().keyDown(Qt::Key_Escape);
    }
    rig.system.overlay().dismiss();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The server's work of taking the last overlay down belongs to no start.
    serverRoundTrip();
}

// Drags out an area on the open overlay: the capture is made and its card comes up.
bool selectArea(CaptureRig& rig, QRect area)
{
    const int before = rig.handOffs;
    SelectionOverlayView& view = rig.system.overlay().panels().front()->view();
    view.mouseDown(Point::fromQt(QPointF(area.topLeft())));
    view.mouseDragged(Point::fromQt(QPointF(area.bottomRight())), {});
    view.mouseUp();
    return waitFor([&] { return rig.handOffs > before; });
}

// The quick card's way of poisoning the grab pool: six area selections, then a whole-screen
// capture and, 1.5 s later, an area hot key while its card is up.
bool cardUpSequence(CaptureRig& rig, bool& painted)
{
    for (int i = 0; i < 6; ++i) {
        if (!openArea(rig, painted) || !selectArea(rig, QRect(200 + 40 * i, 300, 600, 400))) {
            return false;
        }
    }
    const int before = rig.handOffs;
    rig.system.coordinator().start(CaptureWorkflowMode::standardFullscreen());
    if (!waitFor([&] { return rig.handOffs > before; })) {
        return false;
    }
    QElapsedTimer pause;
    pause.start();
    waitFor([&pause] { return pause.elapsed() >= 1500; });
    if (!openArea(rig, painted)) {
        return false;
    }
    closeOverlay(rig);
    return rig.cardShown();
}

// Key to first painted frame of an area selection. Arg 0: a later selection; 1: a later one with
// the quick card of an earlier capture up (it has to leave the snapshot); 2: the first of a fresh
// capture system, prepared as the program prepares it once its tray is up (its first iteration is
// the process's first selection: "first_ms"); 3: the first after the panels' idle review (they
// stay where memory allows, as on this machine); 4: after the card-up sequence, with its card up.
// "segments_created": the grab segments the timed starts made; "prepared_MB": what the first
// preparation left resident (the panel's store and the grab segment).
void BM_StartToOverlay5K(benchmark::State& state)
{
    if (!needsX11(state)) {
        return;
    }
    const int road = static_cast<int>(state.range(0));
    auto rig = std::make_unique<CaptureRig>();
    bool painted = false;
    const auto follow = [&painted](CaptureRig& r) {
        r.settings.setFreezeScreenOnSelection(true);
        r.system.overlay().setOnFirstPaint([&painted] { painted = true; });
    };
    follow(*rig);
    if (road == 4 && !cardUpSequence(*rig, painted)) {
        state.SkipWithError("the card-up sequence failed");
        return;
    }
    if (road != 2) {
        // A later selection is one after a first.
        if (!openArea(*rig, painted)) {
            state.SkipWithError("the overlay never painted");
            return;
        }
        closeOverlay(*rig);
    }
    const OverlayPanel* previous = nullptr;
    int reused = 0;
    int segments = 0;
    double first = -1;
    double prepared = -1;
    QElapsedTimer clock;
    for (auto _ : state) {
        state.PauseTiming();
        if (road == 2) {
            rig.reset();
            rig = std::make_unique<CaptureRig>();
            follow(*rig);
            const double rssBefore = residentMegabytes();
            rig->system.prepareFirstSelection();
            QCoreApplication::processEvents();
            serverRoundTrip();
            if (prepared < 0) {
                prepared = residentMegabytes() - rssBefore;
            }
        } else if (road == 3) {
            rig->system.overlay().reviewSpares();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            serverRoundTrip();
        }
        if ((road == 1 || road == 4) && !rig->cardShown() && !rig->showCard()) {
            state.SkipWithError("the card never showed");
            return;
        }
        const int segmentsBefore = segmentsMade(*rig);
        state.ResumeTiming();
        clock.start();
        const bool ok = openArea(*rig, painted);
        const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError("the overlay never painted");
            return;
        }
        if (first < 0) {
            first = elapsed;
        }
        segments += segmentsMade(*rig) - segmentsBefore;
        const OverlayPanel* panel = rig->system.overlay().panels().front();
        reused += panel == previous ? 1 : 0;
        previous = panel;
        closeOverlay(*rig);
        state.ResumeTiming();
    }
    state.counters["reused"] = benchmark::Counter(reused, benchmark::Counter::kAvgIterations);
    state.counters["segments_created"] = segments;
    state.counters["first_ms"] = first;
    if (road == 2) {
        // What the preparation keeps resident in the process, the first time.
        state.counters["prepared_MB"] = prepared;
    }
}
BENCHMARK(BM_StartToOverlay5K)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(2)->Arg(0)->Arg(1)->Arg(3)->Arg(4);

// After the selection cases, whose first is the process's first grab.
BENCHMARK(BM_GrabScreen5K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrabScreen5KGetImage)->Unit(benchmark::kMillisecond);

// The floor of a selection overlay on this server: grab the screen, make it opaque and dim it, map
// a kept full-screen window and put the picture, with nothing of a toolkit in between. Arg 0 puts
// it in plain PutImage requests; arg 1 dims it into a shared segment and puts that through MIT-SHM,
// as Qt's backing store does: the true floor.
void BM_GrabDimPutFloor5K(benchmark::State& state)
{
    if (!needsX11(state)) {
        return;
    }
    xcb_connection_t* c = X11Connection::application();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const QRect rect = screenRect();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, static_cast<std::uint16_t>(rect.width()),
                      static_cast<std::uint16_t>(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_OVERRIDE_REDIRECT, values);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);
    X11ScreenGrabber grabber;
    const std::uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
    const int rowsPerPut =
        std::max<int>(1, static_cast<int>(maxBytes / (static_cast<std::uint32_t>(rect.width()) * 4)));
    const bool shared = state.range(0) == 1;
    const std::size_t bytes = static_cast<std::size_t>(rect.width()) * static_cast<std::size_t>(rect.height()) * 4;
    int shmId = -1;
    void* shmBuffer = nullptr;
    xcb_shm_seg_t segment = 0;
    if (shared) {
        shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        shmBuffer = shmId >= 0 ? shmat(shmId, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (shmBuffer == reinterpret_cast<void*>(-1)) {
            state.SkipWithError("no shared segment");
            return;
        }
        segment = xcb_generate_id(c);
        xcb_shm_attach(c, segment, static_cast<std::uint32_t>(shmId), 0);
        serverRoundTrip();
        // Gone once both sides let go.
        shmctl(shmId, IPC_RMID, nullptr);
    }
    for (auto _ : state) {
        std::optional<QImage> image = grabber.grab(rect, false);
        if (!image) {
            state.SkipWithError("grab failed");
            return;
        }
        for (int y = 0; y < image->height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
            auto* out = shared ? static_cast<QRgb*>(shmBuffer) + static_cast<std::size_t>(y) * rect.width() : line;
            for (int x = 0; x < image->width(); ++x) {
                out[x] = 0xFF000000u | ((line[x] >> 1) & 0x7F7F7Fu);
            }
        }
        xcb_map_window(c, window);
        if (shared) {
            xcb_shm_put_image(c, window, gc, static_cast<std::uint16_t>(rect.width()),
                              static_cast<std::uint16_t>(rect.height()), 0, 0, static_cast<std::uint16_t>(rect.width()),
                              static_cast<std::uint16_t>(rect.height()), 0, 0, screen->root_depth,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
        } else {
            for (int y = 0; y < image->height(); y += rowsPerPut) {
                const int rows = std::min(rowsPerPut, image->height() - y);
                xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, static_cast<std::uint16_t>(image->width()),
                              static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0, screen->root_depth,
                              static_cast<std::uint32_t>(image->bytesPerLine() * rows), image->constScanLine(y));
            }
        }
        serverRoundTrip();
        state.PauseTiming();
        xcb_unmap_window(c, window);
        serverRoundTrip();
        state.ResumeTiming();
    }
    if (shared) {
        xcb_shm_detach(c, segment);
        shmdt(shmBuffer);
    }
    xcb_free_gc(c, gc);
    xcb_destroy_window(c, window);
    serverRoundTrip();
}
BENCHMARK(BM_GrabDimPutFloor5K)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(0)->Arg(1);

// A whole-screen capture to its library item, the clipboard offered and the quick card painted;
// "handOff" is the part up to the card's request, "slowest_ms" the slowest whole capture. Arg 1
// runs it on a loaded machine: two and a half busy threads a core, a load of about 37 on 15.
void BM_CaptureHandOff5K(benchmark::State& state)
{
    if (!needsX11(state)) {
        return;
    }
    CaptureRig rig;
    const bench::BusyMachine load(state.range(0) == 1 ? bench::BusyMachine::loadedMachine() : 0);
    QElapsedTimer clock;
    double handOff = 0;
    double slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.card.dismiss();
        QCoreApplication::processEvents();
        serverRoundTrip();
        const int before = rig.handOffs;
        state.ResumeTiming();
        clock.start();
        rig.system.coordinator().start(CaptureWorkflowMode::standardFullscreen());
        const bool ok = waitFor([&] { return rig.handOffs > before; });
        handOff += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        serverRoundTrip();
        slowest = std::max(slowest, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        if (!ok || !rig.cardShown()) {
            state.SkipWithError("no card");
            return;
        }
    }
    state.counters["handOff_ms"] = benchmark::Counter(handOff, benchmark::Counter::kAvgIterations);
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_CaptureHandOff5K)->Unit(benchmark::kMillisecond)->Iterations(10)->Arg(0)->Arg(1);

// Ten whole-screen captures 250 ms apart; arg 1 leaves each capture's card up for the next.
void BM_CaptureBurst(benchmark::State& state)
{
    if (!needsX11(state)) {
        return;
    }
    CaptureRig rig;
    for (auto _ : state) {
        state.PauseTiming();
        if (state.range(0) == 0) {
            rig.card.dismiss();
        }
        QElapsedTimer pause;
        pause.start();
        waitFor([&pause] { return pause.elapsed() >= 250; });
        serverRoundTrip();
        const int before = rig.handOffs;
        state.ResumeTiming();
        rig.system.coordinator().start(CaptureWorkflowMode::standardFullscreen());
        if (!waitFor([&] { return rig.handOffs > before; })) {
            state.SkipWithError("no hand-off");
            return;
        }
    }
}
BENCHMARK(BM_CaptureBurst)->Unit(benchmark::kMillisecond)->Iterations(10)->Arg(0)->Arg(1);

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
    std::unique_ptr<DesktopWindows> desktop = BackendLoader::desktopWindows();
    QtOwnWindowHider hider(*desktop);
    ScreenCaptureEngine engine(displays, grabber, windows, hider, Scheduler::system());
    HeldOverlay overlay;
    NoCountdown countdown;
    SessionPlatform platform = BackendLoader::load(SessionBackends::detect());
    HotKeyManager hotKeys{platform.keys->client()};
    HotKeyEscapeKey escapeKey{hotKeys};
    SessionScrollingCapture scrolling(Scheduler::system(), platform, escapeKey);
    NoToast toast;
    bench::SilentAlerts silent;
    CaptureCoordinator coordinator(library, settings,
                                   {engine,
                                    overlay,
                                    countdown,
                                    scrolling.coordinator(),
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
