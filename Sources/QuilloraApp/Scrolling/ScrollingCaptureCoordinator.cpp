#include "Scrolling/ScrollingCaptureCoordinator.h"

#include "Capture/CaptureError.h"
#include "Localization/L10n.h"
#include "Platform/DisplaySource.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Platform/InputMonitor.h"
#include "Platform/OwnWindowHider.h"
#include "Platform/RegionFrameStream.h"
#include "Platform/SyntheticScroller.h"
#include "Platform/WindowListSource.h"
#include "Scrolling/LandedPanelRows.h"
#include "Scrolling/ScrollingCaptureError.h"
#include "Scrolling/ScrollingCapturePanels.h"
#include "Scrolling/ScrollingHUDLayout.h"
#include "Scrolling/ScrollingPanelPlacement.h"
#include "Support/Error.h"
#include "Support/Scheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillora {

using namespace std::chrono_literals;
using Mode = ScrollingHUDState::Mode;

namespace {

// How long after the compositor exposed the heads-up panel it gets to show in the frames (a loaded
// GNOME's screen cast runs well over a second behind), and how long it gets to be exposed at all.
constexpr std::chrono::milliseconds panelLandingTime{3000};
constexpr std::chrono::milliseconds panelExposureLimit{8000};
// GNOME can expose the panel and then send no frame until the panel's next buffer.
constexpr std::chrono::milliseconds panelRedrawAfter{400};

ScrollStitcherConfig stitcherConfig(double scale)
{
    ScrollStitcherConfig config;
    config.maxOutputHeightPixels = std::max(24000, int(std::lround(scale * 12000)));
    config.matchWidthPixels = 320;
    config.fineWidthPixels = 180;
    config.rightScrollbarIgnoreFraction = 0.04;
    config.minVerticalShiftPixels = 4;
    config.maxAllowedMatchError = 12.0;
    config.stationaryRowDiffThreshold = 1.6;
    return config;
}

// The front-most window (other than the ones to leave out) under a point of the root window.
std::optional<std::uint32_t> findTargetWindow(WindowListSource* windows, QPoint rootPixels,
                                              const std::set<std::uint32_t>& excluded)
{
    if (windows == nullptr)
        return std::nullopt;
    for (const WindowRecord& window : windows->windows()) {
        if (window.nativeFrame.contains(rootPixels) && !excluded.contains(window.id))
            return window.id;
    }
    return std::nullopt;
}

// What the panel says in manual mode: why auto-scrolling is missing, where the session knows.
L10nKey manualStatusKey(const SyntheticScroller& scroller)
{
    if (scroller.isAvailable())
        return L10nKey::scrollHudManualStatus;
    switch (scroller.absence()) {
    case SyntheticScroller::Absence::notOffered: return L10nKey::scrollHudNoRemoteControl;
    case SyntheticScroller::Absence::refused: return L10nKey::scrollHudRemoteControlRefused;
    case SyntheticScroller::Absence::noSyntheticInput: break;
    }
    return L10nKey::scrollHudManualStatus;
}

Error preparationError(const Error& error)
{
    return scrollingCaptureError(error.is(ErrorCode::regionStreamRefused) ? ErrorCode::scrollingScreenSharingRefused
                                                                          : ErrorCode::scrollingStreamFailed);
}

void runOnThreadPool(std::function<std::optional<QImage>()> build, std::function<void(std::optional<QImage>)> done)
{
    QThreadPool::globalInstance()->start([build = std::move(build), done = std::move(done)] {
        std::optional<QImage> image = build();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done, image = std::move(image)] { done(image); }, Qt::QueuedConnection);
    });
}

} // namespace

ScrollingCaptureCoordinator::ScrollingCaptureCoordinator(Services services, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_scheduler(scheduler)
    , m_driver(m_services.scroller, scheduler)
{
    m_driver.setPanelHovered([this] { return m_services.panels.pointerOverHud(); });
    if (!m_services.runInBackground)
        m_services.runInBackground = runOnThreadPool;
    if (!m_services.uiScale)
        m_services.uiScale = [] { return 1.0; };
}

ScrollingCaptureCoordinator::~ScrollingCaptureCoordinator()
{
    // Releases what the session holds and reports nothing.
    m_driver.cancel();
    m_services.stream.stop();
    removeMonitors();
    m_services.panels.dismiss();
}

std::set<std::uint32_t> ScrollingCaptureCoordinator::activeWindowIDs() const
{
    return m_services.panels.windowIDs();
}

bool ScrollingCaptureCoordinator::isActive() const
{
    return m_services.stream.isRunning() || m_services.panels.isShown();
}

void ScrollingCaptureCoordinator::start(const Rect& rect, const std::set<std::uint32_t>& excludedWindowIDs,
                                        CompleteHandler onComplete, CancelHandler onCancel, ErrorHandler onError)
{
    cancelSilently();
    if (!ScrollCaptureGeometry::largeEnough(rect.standardized())) {
        reportLater(std::move(onError), captureError(ErrorCode::captureInvalidSelection));
        return;
    }
    // The desktop's consent comes before anything shows, and decides what the panel offers; a
    // cancel or a newer start meanwhile drops the answer.
    const ScrollSession::Generation generation = m_session.generation();
    QPointer<ScrollingCaptureCoordinator> self(this);
    m_services.stream.prepare([self, generation, rect, excludedWindowIDs, onComplete = std::move(onComplete),
                               onCancel = std::move(onCancel),
                               onError = std::move(onError)](Expected<void> ready) mutable {
        if (!self || self->m_session.generation() != generation)
            return;
        if (!ready) {
            self->reportLater(std::move(onError), preparationError(ready.error()));
            return;
        }
        self->begin(rect, excludedWindowIDs, std::move(onComplete), std::move(onCancel), std::move(onError));
    });
}

void ScrollingCaptureCoordinator::begin(const Rect& rect, const std::set<std::uint32_t>& excludedWindowIDs,
                                        CompleteHandler onComplete, CancelHandler onCancel, ErrorHandler onError)
{
    const double uiScale = m_services.uiScale();
    const bool trusted = m_driver.isAvailable();
    const Wording status(trusted ? L10nKey::scrollHudAutoStatus : manualStatusKey(m_services.scroller));
    const QSizeF panelSize = ScrollingHUDLayout::compute(uiScale, status.text()).size;
    // Warn before anything shows.
    Expected<ScrollCaptureGeometry> geometry =
        ScrollCaptureGeometry::place(m_services.displays.displays(), rect, panelSize);
    if (!geometry) {
        reportLater(std::move(onError), geometry.error());
        return;
    }
    m_geometry = std::move(geometry).value();
    const double scale = m_geometry.scaleFactor();
    const Rect& clipped = m_geometry.region();
    const bool hidOwnWindows = hideOwnWindows(excludedWindowIDs);
    m_targetWindow = findTargetWindow(m_services.windows, m_geometry.regionPixels().center(), excludedWindowIDs);
    m_watchTicks = 0;
    m_stitchStepCount = 0;
    m_autoLoop.reset();
    m_onComplete = std::move(onComplete);
    m_onCancel = std::move(onCancel);
    m_onError = std::move(onError);
    m_session.begin();

    m_hudState.setHasAccessibility(trusted);
    m_hudState.setMode(trusted ? Mode::autoScrolling : Mode::manualScrolling);
    m_hudState.setPixelWidth(int(std::lround(clipped.width() * scale)));
    m_hudState.setPixelHeight(int(std::lround(clipped.height() * scale)));
    m_hudState.setPreviewImage(QImage());
    m_hudState.setStatus(status);

    m_stitcher = std::make_shared<ScrollStitcher>(stitcherConfig(scale));

    m_stream.setPart(m_geometry.framePart());
    if (m_services.panels.placesPanels())
        showPanels();
    installMonitors();
    // The compositor takes hidden windows down and draws the region without them first.
    m_session.later(hidOwnWindows ? OwnWindowHider::compositorTakeDown : 0ms, [this] { startStream(); });
}

bool ScrollingCaptureCoordinator::hideOwnWindows(const std::set<std::uint32_t>& windowIDs)
{
    if (m_services.ownWindows == nullptr || windowIDs.empty())
        return false;
    // Where the platform cannot say where our windows stand (Wayland), any of them may stand over
    // the region: the compositor, not we, placed them.
    const QRect region = m_geometry.regionPixels();
    const bool placesKnown = m_services.ownWindows->framesOf(windowIDs, region).has_value();
    const QRect within = placesKnown ? region : QRect(QPoint(-(1 << 24), -(1 << 24)), QPoint(1 << 24, 1 << 24));
    m_hidOwnWindows = m_services.ownWindows->hide(windowIDs, within) > 0;
    return m_hidOwnWindows;
}

void ScrollingCaptureCoordinator::restoreOwnWindows()
{
    if (!std::exchange(m_hidOwnWindows, false))
        return;
    m_services.ownWindows->restore();
}

void ScrollingCaptureCoordinator::showPanels()
{
    QPointer<ScrollingCaptureCoordinator> self(this);
    auto act = [self](void (ScrollingCaptureCoordinator::*operation)()) {
        return [self, operation] {
            if (self)
                (self.data()->*operation)();
        };
    };
    m_services.panels.show(
        ScrollingPanelPlacement::borderFrame(m_geometry.region()), m_geometry.panel(), m_hudState,
        {act(&ScrollingCaptureCoordinator::finish), act(&ScrollingCaptureCoordinator::togglePauseOrAuto),
         act(&ScrollingCaptureCoordinator::autoScrollIfWheelAvailable), act(&ScrollingCaptureCoordinator::cancel)},
        m_services.uiScale);
}

void ScrollingCaptureCoordinator::reportLater(ErrorHandler onError, Error error)
{
    // Reported from the main loop like every other outcome; a newer start drops it.
    m_session.report([onError = std::move(onError), error = std::move(error)] {
        if (onError)
            onError(error);
    });
}

void ScrollingCaptureCoordinator::onStreamEnded()
{
    if (m_stitcher && m_stitcher->hasFrames())
        finish();
    else
        fail(scrollingCaptureError(ErrorCode::scrollingStreamFailed));
}

void ScrollingCaptureCoordinator::startStream()
{
    const Expected<void> started = m_frames.start(m_geometry.regionPixels(), [this](std::optional<QImage> frame) {
        if (!m_services.panels.isShown()) {
            showPanels();
            if (frame) {
                // A loaded compositor may take seconds to map the panel: it is looked for from when
                // it is exposed, and one that never shows in the region then landed beside it.
                findLandedPanel(*frame, std::nullopt, m_scheduler.now() + panelExposureLimit);
                return;
            }
        }
        if (frame)
            (void)processFrame(*frame);
        startCaptureDriverLoop();
    });
    if (!started)
        fail(scrollingCaptureError(ErrorCode::scrollingStreamFailed));
}

void ScrollingCaptureCoordinator::findLandedPanel(QImage before, std::optional<std::chrono::milliseconds> deadline,
                                                  std::chrono::milliseconds latest)
{
    const std::chrono::milliseconds now = m_scheduler.now();
    if (!deadline && m_services.panels.hudExposed())
        deadline = std::min(latest, now + panelLandingTime);
    const std::chrono::milliseconds left = deadline.value_or(latest) - now;
    if (left <= 0ms) {
        (void)processFrame(before);
        startCaptureDriverLoop();
        return;
    }
    const int maxPanelRows = 2 * m_geometry.panelPixels().height();
    // Until the panel is exposed, its exposure is looked at between frames too; once it is, a
    // stream that sends nothing for a while has its panel drawn again.
    const std::chrono::milliseconds wait = std::min(left, deadline ? panelRedrawAfter : 100ms);
    m_frames.waitForFrame(
        m_landingSteps, wait,
        [this, before = std::move(before), deadline, latest, maxPanelRows](std::optional<QImage> frame) {
            std::optional<QRect> kept;
            if (frame)
                kept = LandedPanelRows::keptPart(before, *frame, maxPanelRows);
            if (!kept) {
                if (!frame && deadline)
                    m_services.panels.repaintHud();
                findLandedPanel(before, deadline, latest);
                return;
            }
            m_stream.narrowPart(*kept);
            (void)processFrame(before.copy(*kept));
            startCaptureDriverLoop();
        });
}

std::optional<ScrollStitchStepResult> ScrollingCaptureCoordinator::processFrame(const QImage& frame)
{
    if (!m_stitcher)
        return std::nullopt;
    const ScrollStitchStepResult result = m_stitcher->appendFrame(frame);
    if (result.appendedPixels >= 1)
        ++m_stitchStepCount;
    m_hudState.setPixelWidth(m_stitcher->baseWidth());
    m_hudState.setPixelHeight(m_stitcher->totalHeightPixels());
    if (result.appendedPixels >= 1 || m_hudState.previewImage().isNull()) {
        if (std::optional<QImage> preview = m_stitcher->buildPreviewImage(160, 220))
            m_hudState.setPreviewImage(*preview);
    }
    return result;
}

void ScrollingCaptureCoordinator::restitch(const QImage& frame)
{
    if (!m_stitcher)
        return;
    m_stitcher->reset();
    m_stitchStepCount = 0;
    (void)processFrame(frame);
}

void ScrollingCaptureCoordinator::setMode(Mode mode)
{
    m_hudState.setMode(mode);
    switch (mode) {
    case Mode::autoScrolling: m_hudState.setStatus(L10nKey::scrollHudAutoStatus); break;
    case Mode::manualScrolling: m_hudState.setStatus(manualStatusKey(m_services.scroller)); break;
    case Mode::paused: m_hudState.setStatus(L10nKey::scrollHudPausedStatus); break;
    case Mode::reachedLimit: m_hudState.setStatus(L10nKey::scrollHudLimitReached); break;
    }
}

AutoScrollLoop::Hooks ScrollingCaptureCoordinator::autoLoopHooks()
{
    return {[this](const QImage& frame) { return processFrame(frame); },
            [this] { return m_stitchStepCount; },
            [this](const QImage& frame) { restitch(frame); },
            [this](Mode mode) { setMode(mode); },
            [this] { startCaptureDriverLoop(); },
            [this] { finish(); }};
}

void ScrollingCaptureCoordinator::stopLoops()
{
    m_frames.dropFirstFrame();
    m_landingSteps.restart();
    m_autoLoop.stop();
    m_manualLoop.stop();
    m_driver.cancel();
}

void ScrollingCaptureCoordinator::startCaptureDriverLoop()
{
    // Before the stream runs its set-up starts the loop once it has the first frame.
    if (!m_frames.isStarted())
        return;
    stopLoops();
    if (m_hudState.mode() == Mode::autoScrolling && m_driver.isAvailable()) {
        // The target window brought forward; only a pointer resting over the panel pauses
        // scrolling.
        if (m_targetWindow && m_services.activateWindow)
            m_services.activateWindow(*m_targetWindow);
        m_autoLoop.run(m_geometry);
    } else {
        m_manualLoop.run();
    }
}

void ScrollingCaptureCoordinator::togglePauseOrAuto()
{
    if (!m_session.isRunning() || m_session.isFinishing())
        return;
    switch (m_hudState.mode()) {
    case Mode::autoScrolling:
        setMode(Mode::paused);
        startCaptureDriverLoop();
        break;
    case Mode::manualScrolling:
    case Mode::paused:
        if (m_driver.isAvailable()) {
            m_hudState.setHasAccessibility(true);
            setMode(Mode::autoScrolling);
            startCaptureDriverLoop();
        } else {
            autoScrollIfWheelAvailable();
        }
        break;
    case Mode::reachedLimit: finish(); break;
    }
}

// Auto-scrolling when synthetic wheel steps are available, manual scrolling when not. Synthetic
// input needs no permission on X11, only the XTEST extension: there is nothing to ask for and no
// settings page to open. The portal's remote control was asked for with the screen before the
// panel showed: the button checks again and the panel says why it stays manual.
void ScrollingCaptureCoordinator::autoScrollIfWheelAvailable()
{
    if (!m_session.isRunning() || m_session.isFinishing())
        return;
    const bool wheel = m_driver.isAvailable();
    m_hudState.setHasAccessibility(wheel);
    setMode(wheel ? Mode::autoScrolling : Mode::manualScrolling);
    startCaptureDriverLoop();
}

void ScrollingCaptureCoordinator::installMonitors()
{
    QPointer<ScrollingCaptureCoordinator> self(this);
    auto act = [self](void (ScrollingCaptureCoordinator::*operation)()) {
        return [self, operation] {
            if (self)
                (self.data()->*operation)();
        };
    };
    m_escapeToken = m_services.escapeKey.acquire(act(&ScrollingCaptureCoordinator::cancel));
    // With the pointer elsewhere the finishing keys are the user's to type.
    const bool rawInput =
        m_finishKeys.install({act(&ScrollingCaptureCoordinator::finish), act(&ScrollingCaptureCoordinator::cancel),
                              act(&ScrollingCaptureCoordinator::onUserWheel), [this] { return pointerOverCapture(); }});
    m_autoLoop.setWatchFramesForUser(!rawInput);
    watchPointer();
}

bool ScrollingCaptureCoordinator::pointerOverCapture() const
{
    return m_geometry.overCapture(m_services.scroller.pointerPosition());
}

bool ScrollingCaptureCoordinator::targetWindowExists() const
{
    if (!m_targetWindow || m_services.windows == nullptr)
        return true;
    const std::vector<WindowRecord> windows = m_services.windows->windows();
    return std::any_of(windows.begin(), windows.end(),
                       [this](const WindowRecord& window) { return window.id == *m_targetWindow; });
}

void ScrollingCaptureCoordinator::watchPointer()
{
    if (m_session.isFinishing())
        return;
    m_finishKeys.hold(pointerOverCapture());
    // The window list costs a few round trips: looked at twice a second.
    if (++m_watchTicks % 10 == 0 && !targetWindowExists()) {
        finish();
        return;
    }
    m_session.later(50ms, [this] { watchPointer(); });
}

void ScrollingCaptureCoordinator::removeMonitors()
{
    m_services.escapeKey.release(m_escapeToken);
    m_escapeToken = TemporaryEscapeKey::none;
    m_finishKeys.remove();
}

void ScrollingCaptureCoordinator::onUserWheel()
{
    // Our own clicks come from the XTest device, which the monitor never reports; the user's
    // wheel elsewhere scrolls another window and changes nothing here.
    if (!m_session.isRunning() || m_session.isFinishing() || m_hudState.mode() != Mode::autoScrolling)
        return;
    if (!m_geometry.inRegion(m_services.scroller.pointerPosition()))
        return;
    switchToManual();
}

void ScrollingCaptureCoordinator::switchToManual()
{
    setMode(Mode::manualScrolling);
    startCaptureDriverLoop();
}

void ScrollingCaptureCoordinator::finish()
{
    if (!m_session.isRunning() || m_session.isFinishing())
        return;
    m_session.startFinishing();
    stopLoops();
    CompleteHandler onComplete = std::move(m_onComplete);
    ErrorHandler onError = std::move(m_onError);
    m_onComplete = nullptr;
    m_onError = nullptr;
    std::shared_ptr<ScrollStitcher> stitcher = std::move(m_stitcher);
    m_stitcher.reset();
    const double scale = m_geometry.scaleFactor();

    // Stopping waits for the stream's thread, so the panels are gone only after the last grab.
    m_services.stream.stop();
    removeMonitors();
    m_services.panels.dismiss();
    restoreOwnWindows();

    const ScrollSession::Generation generation = m_session.generation();
    QPointer<ScrollingCaptureCoordinator> self(this);
    m_services.runInBackground(
        [stitcher] { return stitcher ? stitcher->buildFinalImage() : std::nullopt; },
        [self, generation, onComplete, onError, scale](std::optional<QImage> image) {
            // A cancel or a new start meanwhile has reported (or replaced) this capture already.
            if (!self || self->m_session.generation() != generation)
                return;
            self->m_onCancel = nullptr;
            self->m_session.end();
            if (image && onComplete)
                onComplete(CapturedResult{*image, scale, L10n::t(L10nKey::scrollCaptureDefaultTitle)});
            else if (!image && onError)
                onError(captureError(ErrorCode::captureCropFailed));
        });
}

void ScrollingCaptureCoordinator::cancel()
{
    CancelHandler onCancel = std::move(m_onCancel);
    m_onCancel = nullptr;
    const bool wasRunning = m_session.isRunning();
    cancelSilently();
    if (wasRunning && onCancel)
        onCancel();
}

void ScrollingCaptureCoordinator::fail(const Error& error)
{
    ErrorHandler onError = std::move(m_onError);
    m_onError = nullptr;
    cancelSilently();
    if (onError)
        onError(error);
}

void ScrollingCaptureCoordinator::cancelSilently()
{
    m_session.end();
    stopLoops();
    m_frames.reset();
    m_services.stream.stop();
    m_stitcher.reset();
    m_stitchStepCount = 0;
    m_targetWindow.reset();
    removeMonitors();
    m_services.panels.dismiss();
    restoreOwnWindows();
    m_onComplete = nullptr;
    m_onCancel = nullptr;
    m_onError = nullptr;
}

} // namespace quillora
