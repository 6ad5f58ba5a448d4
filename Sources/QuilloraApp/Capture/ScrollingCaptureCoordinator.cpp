#include "Capture/ScrollingCaptureCoordinator.h"

#include "Capture/CaptureError.h"
#include "Localization/L10n.h"
#include "Platform/DisplaySource.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Platform/InputMonitor.h"
#include "Platform/KeyGrabberShare.h"
#include "Platform/RegionFrameStream.h"
#include "Platform/SessionPlatform.h"
#include "Platform/SyntheticScroller.h"
#include "Platform/WindowActivation.h"
#include "Platform/WindowListSource.h"
#include "Scrolling/ScrollingCaptureError.h"
#include "Scrolling/ScrollingCapturePanels.h"
#include "Scrolling/ScrollingHUDLayout.h"
#include "Scrolling/ScrollingPanelPlacement.h"
#include "Scrolling/UserScrollRule.h"
#include "Support/Error.h"
#include "Support/Scheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace quillora {

using namespace std::chrono_literals;
using Mode = ScrollingHUDState::Mode;

namespace {

constexpr double minWidth = 40;
constexpr double minHeight = 80;

bool largeEnough(const Rect& r)
{
    return std::isfinite(r.width()) && std::isfinite(r.height()) && r.width() >= minWidth && r.height() >= minHeight;
}

// The clipped region (global bottom-left points) in root-window device pixels of its screen.
QRect toRootPixels(const DisplayInfo& screen, const Rect& region, double primaryHeight)
{
    const double s = screen.scaleFactor;
    const double logicalTop = primaryHeight - (region.minY() + region.height());
    const auto x = int(std::lround(screen.nativeGeometry.x() + (region.minX() - screen.logicalGeometry.x()) * s));
    const auto y = int(std::lround(screen.nativeGeometry.y() + (logicalTop - screen.logicalGeometry.y()) * s));
    const QRect pixels(x, y, int(std::lround(region.width() * s)), int(std::lround(region.height() * s)));
    return pixels.intersected(screen.nativeGeometry);
}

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

// The session's panels and its own client of the key grabber, over the platform's backends.
struct ScrollingCaptureCoordinator::SessionParts {
    std::unique_ptr<GlobalKeyGrabber> finishKeys;
    std::unique_ptr<ScrollingCapturePanels> panels;

    Services services(SessionPlatform& platform, TemporaryEscapeKey& escapeKey, std::function<double()> uiScale)
    {
        finishKeys = platform.keys->client();
        panels = ScrollingCapturePanels::createForSession(platform);
        return Services{*platform.displays,
                        *platform.regionStream,
                        *platform.scroller,
                        *platform.input,
                        *finishKeys,
                        escapeKey,
                        *panels,
                        std::move(uiScale),
                        {},
                        platform.windows.get(),
                        WindowActivation::requestActivation};
    }
};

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

ScrollingCaptureCoordinator::ScrollingCaptureCoordinator(Scheduler& scheduler, SessionPlatform& platform,
                                                         TemporaryEscapeKey& escapeKey, std::function<double()> uiScale,
                                                         QObject* parent)
    : ScrollingCaptureCoordinator(std::make_unique<SessionParts>(), scheduler, platform, escapeKey, std::move(uiScale),
                                  parent)
{
}

ScrollingCaptureCoordinator::ScrollingCaptureCoordinator(std::unique_ptr<SessionParts> parts, Scheduler& scheduler,
                                                         SessionPlatform& platform, TemporaryEscapeKey& escapeKey,
                                                         std::function<double()> uiScale, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_services(m_parts->services(platform, escapeKey, std::move(uiScale)))
    , m_scheduler(scheduler)
    , m_driver(m_services.scroller, scheduler)
{
    m_driver.setPanelHovered([this] { return m_services.panels.pointerOverHud(); });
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
    if (!largeEnough(rect.standardized())) {
        reportLater(std::move(onError), captureError(ErrorCode::captureInvalidSelection));
        return;
    }
    // The desktop's consent comes before anything shows, and decides what the panel offers; a
    // cancel or a newer start meanwhile drops the answer.
    const quint64 generation = m_generation;
    QPointer<ScrollingCaptureCoordinator> self(this);
    m_services.stream.prepare([self, generation, rect, excludedWindowIDs, onComplete = std::move(onComplete),
                               onCancel = std::move(onCancel),
                               onError = std::move(onError)](Expected<void> ready) mutable {
        if (!self || self->m_generation != generation)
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
    const Rect region = rect.standardized();
    const std::vector<DisplayInfo> displays = m_services.displays.displays();
    const DisplayInfo* screen = Displays::largestOverlap(displays, region);
    if (screen == nullptr) {
        reportLater(std::move(onError), captureError(ErrorCode::captureNoDisplayFound));
        return;
    }
    const Rect clipped = region.intersected(screen->frame);
    if (clipped.isNull() || !largeEnough(clipped)) {
        reportLater(std::move(onError), captureError(ErrorCode::captureInvalidSelection));
        return;
    }
    const double uiScale = m_services.uiScale();
    const bool trusted = m_driver.isAvailable();
    const Wording status(trusted ? L10nKey::scrollHudAutoStatus : manualStatusKey(m_services.scroller));
    // Warn before anything shows: a panel over the region would be stitched into the image.
    const QSizeF panelSize = ScrollingHUDLayout::compute(uiScale, status.text()).size;
    const auto hudFrame =
        ScrollingPanelPlacement::hudFrame(displays, std::size_t(screen - displays.data()), clipped, panelSize);
    if (!hudFrame) {
        reportLater(std::move(onError), scrollingCaptureError(ErrorCode::scrollingNoRoomForPanel));
        return;
    }
    std::vector<QRect> geometries;
    for (const DisplayInfo& d : displays)
        geometries.push_back(d.logicalGeometry);

    m_captureRect = clipped;
    m_targetScaleFactor = screen->scaleFactor;
    const double primaryHeight = Displays::primaryHeight(geometries);
    m_regionPixels = toRootPixels(*screen, clipped, primaryHeight);
    m_panelPixels = toRootPixels(*screen, *hudFrame, primaryHeight);
    m_screenPixels = screen->nativeGeometry;
    m_targetWindow = findTargetWindow(m_services.windows, m_regionPixels.center(), excludedWindowIDs);
    m_watchTicks = 0;
    m_lastOwnStep.reset();
    m_stitchStepCount = 0;
    m_pixelsPerClick.reset();
    m_wheelMovedPage = false;
    m_onComplete = std::move(onComplete);
    m_onCancel = std::move(onCancel);
    m_onError = std::move(onError);
    m_isFinishing = false;
    m_running = true;

    m_hudState.setHasAccessibility(trusted);
    m_hudState.setMode(trusted ? Mode::autoScrolling : Mode::manualScrolling);
    m_hudState.setPixelWidth(int(std::lround(clipped.width() * m_targetScaleFactor)));
    m_hudState.setPixelHeight(int(std::lround(clipped.height() * m_targetScaleFactor)));
    m_hudState.setPreviewImage(QImage());
    m_hudState.setStatus(status);

    m_stitcher = std::make_shared<ScrollStitcher>(stitcherConfig(m_targetScaleFactor));

    QPointer<ScrollingCaptureCoordinator> self(this);
    auto act = [self](void (ScrollingCaptureCoordinator::*operation)()) {
        return [self, operation] {
            if (self)
                (self.data()->*operation)();
        };
    };
    m_services.panels.show(ScrollingPanelPlacement::borderFrame(clipped), *hudFrame, m_hudState,
                           {act(&ScrollingCaptureCoordinator::finish),
                            act(&ScrollingCaptureCoordinator::togglePauseOrAuto),
                            act(&ScrollingCaptureCoordinator::requestAccessibilityForAutoScroll),
                            act(&ScrollingCaptureCoordinator::cancel)},
                           uiScale);
    installMonitors();
    later(0ms, [this] { startStream(); });
}

void ScrollingCaptureCoordinator::reportLater(ErrorHandler onError, Error error)
{
    // Reported from the main loop like every other outcome; a newer start drops it.
    const quint64 generation = m_generation;
    m_scheduler.schedule(0ms, this, [this, generation, onError = std::move(onError), error = std::move(error)] {
        if (generation == m_generation && onError)
            onError(error);
    });
}

void ScrollingCaptureCoordinator::later(std::chrono::milliseconds delay, std::function<void()> step)
{
    const quint64 generation = m_generation;
    m_scheduler.schedule(delay, this, [this, generation, step = std::move(step)] {
        if (generation == m_generation && m_running)
            step();
    });
}

void ScrollingCaptureCoordinator::loopLater(std::chrono::milliseconds delay, std::function<void()> step)
{
    const quint64 loop = m_loopGeneration;
    later(delay, [this, loop, step = std::move(step)] {
        if (loop == m_loopGeneration && !m_isFinishing)
            step();
    });
}

bool ScrollingCaptureCoordinator::checkStream()
{
    if (m_services.stream.isRunning())
        return true;
    // However it ended (a refused grab, a screen change, the region leaving the screen), a
    // stream that stopped by itself ends the capture with what was stitched; with nothing
    // stitched yet it is a failed capture.
    if (m_stitcher && m_stitcher->hasFrames())
        finish();
    else
        fail(scrollingCaptureError(ErrorCode::scrollingStreamFailed));
    return false;
}

void ScrollingCaptureCoordinator::waitForFrame(std::chrono::milliseconds timeout,
                                               std::function<void(std::optional<QImage>)> done)
{
    const auto deadline = m_scheduler.now() + timeout;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, deadline, done = std::move(done), weakPoll = std::weak_ptr(poll)] {
        if (!checkStream())
            return;
        if (m_scheduler.now() >= deadline) {
            done(std::nullopt);
            return;
        }
        if (std::optional<QImage> frame = m_services.stream.takeFrame()) {
            done(std::move(frame));
            return;
        }
        if (auto next = weakPoll.lock())
            loopLater(35ms, [next] { (*next)(); });
    };
    // The first poll holds the chain; each scheduled poll holds the next.
    (*poll)();
}

void ScrollingCaptureCoordinator::startStream()
{
    m_streamStarted = true;
    if (const Expected<void> started = m_services.stream.start(m_regionPixels); !started) {
        fail(scrollingCaptureError(ErrorCode::scrollingStreamFailed));
        return;
    }
    waitForFrame(800ms, [this](std::optional<QImage> frame) {
        if (frame)
            (void)processFrame(*frame);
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

void ScrollingCaptureCoordinator::startCaptureDriverLoop()
{
    // Before the stream runs its set-up starts the loop once it has the first frame.
    if (!m_streamStarted)
        return;
    ++m_loopGeneration;
    m_driver.cancel();
    if (m_hudState.mode() == Mode::autoScrolling && m_driver.isAvailable())
        runAutoScrollLoop();
    else
        runManualStitchLoop();
}

// Auto mode: the target window brought forward, wheel clicks under the pointer, which is put
// back in the region before each; only a pointer resting over the panel pauses scrolling.
void ScrollingCaptureCoordinator::runAutoScrollLoop()
{
    if (m_targetWindow && m_services.activateWindow)
        m_services.activateWindow(*m_targetWindow);
    m_driver.begin(m_regionPixels, m_panelPixels, m_screenPixels);
    loopLater(280ms, [this] {
        m_services.stream.drain();
        auto begin = [this] {
            m_stalls = 0;
            m_awaitRedraw = false;
            autoTick();
        };
        if (m_stitchStepCount > 1) {
            begin();
            return;
        }
        // A new first frame, taken after the pointer arrived (hover effects, focus rings).
        waitForFrame(500ms, [this, begin](std::optional<QImage> frame) {
            if (frame && m_stitcher) {
                m_stitcher->reset();
                m_stitchStepCount = 0;
                (void)processFrame(*frame);
            }
            begin();
        });
    });
}

void ScrollingCaptureCoordinator::autoTick()
{
    if (!checkStream())
        return;
    if (m_hudState.mode() != Mode::autoScrolling) {
        loopLater(80ms, [this] { autoTick(); });
        return;
    }
    if (m_awaitRedraw) {
        // The last clicks changed nothing on screen yet: a program slow to redraw gets a turn to
        // catch up before more clicks pile up, since a jump past the region cannot be matched.
        m_awaitRedraw = false;
        loopLater(260ms, [this] {
            waitForFrame(600ms, [this](std::optional<QImage> frame) { autoFrame(std::move(frame), 0); });
        });
        return;
    }
    const double heightPoints = m_captureRect.height();
    const auto stepPixels =
        int(std::lround(std::max(std::min(heightPoints * 0.55, 520.0), 140.0) * m_targetScaleFactor));
    // One click first: how far a click scrolls is the receiving program's choice.
    const int clicks = m_pixelsPerClick ? ScrollDriver::clicksForStep(stepPixels, *m_pixelsPerClick) : 1;
    m_services.stream.drain();
    const quint64 loop = m_loopGeneration;
    m_driver.step(clicks, [this, loop](ScrollDriver::StepOutcome outcome, int sent) {
        if (loop == m_loopGeneration)
            autoStepDone(outcome, sent);
    });
}

void ScrollingCaptureCoordinator::autoStepDone(ScrollDriver::StepOutcome outcome, int clicksSent)
{
    switch (outcome) {
    case ScrollDriver::StepOutcome::cancelled: return;
    case ScrollDriver::StepOutcome::unavailable:
        setMode(Mode::manualScrolling);
        startCaptureDriverLoop();
        return;
    case ScrollDriver::StepOutcome::pointerOverPanel:
        if (clicksSent == 0) {
            // Waiting for the pointer to leave the panel is no stall.
            loopLater(100ms, [this] { autoTick(); });
            return;
        }
        break;
    case ScrollDriver::StepOutcome::scrolled: break;
    }
    if (clicksSent > 0)
        m_lastOwnStep = m_scheduler.now();
    loopLater(260ms, [this, clicksSent] {
        waitForFrame(600ms,
                     [this, clicksSent](std::optional<QImage> frame) { autoFrame(std::move(frame), clicksSent); });
    });
}

void ScrollingCaptureCoordinator::autoFrame(std::optional<QImage> frame, int clicksSent)
{
    const std::optional<ScrollStitchStepResult> result = frame ? processFrame(*frame) : std::nullopt;
    if (result && result->reachedHeightLimit) {
        setMode(Mode::reachedLimit);
        loopLater(650ms, [this] { finish(); });
        return;
    }
    m_awaitRedraw = clicksSent > 0 && !(result && result->frameMoved);
    if (result && result->appendedPixels >= 1) {
        m_stalls = 0;
        m_wheelMovedPage = true;
        if (clicksSent > 0)
            m_pixelsPerClick = std::max(1, result->appendedPixels / clicksSent);
    } else {
        ++m_stalls;
    }
    if (m_stalls > 2 && !m_wheelMovedPage) {
        // A page our wheel never moved has no bottom to have reached: the window ignores the
        // wheel (a pager on a terminal's alternate screen), so the user scrolls it, by keys.
        setMode(Mode::manualScrolling);
        m_hudState.setStatus(L10nKey::scrollHudWheelIgnored);
        startCaptureDriverLoop();
        return;
    }
    if (m_stalls > 2) {
        m_hudState.setStatus(L10nKey::scrollHudBottomReached);
        loopLater(500ms, [this] { finish(); });
        return;
    }
    autoQuietLook();
}

void ScrollingCaptureCoordinator::autoQuietLook()
{
    // A step whose redraw has not shown yet would pass for the user's scrolling.
    if (!m_watchFramesForUser || m_awaitRedraw || !m_lastOwnStep) {
        autoTick();
        return;
    }
    const auto settled = *m_lastOwnStep + UserScrollRule::ownStepSettle;
    const auto wait = std::max(0ms, settled - m_scheduler.now());
    loopLater(wait, [this] {
        m_services.stream.drain();
        waitForFrame(150ms, [this](std::optional<QImage> frame) {
            if (frame && m_hudState.mode() == Mode::autoScrolling) {
                const std::optional<ScrollStitchStepResult> result = processFrame(*frame);
                UserScrollRule::Look look;
                look.mode = m_hudState.mode();
                look.inputMonitor = !m_watchFramesForUser;
                if (m_lastOwnStep)
                    look.sinceOwnStep = m_scheduler.now() - *m_lastOwnStep;
                look.ownStepShown = !m_awaitRedraw;
                look.rowsRevealed = result ? result->appendedPixels : 0;
                if (result && result->reachedHeightLimit) {
                    setMode(Mode::reachedLimit);
                    loopLater(650ms, [this] { finish(); });
                    return;
                }
                if (UserScrollRule::userScrolled(look)) {
                    switchToManual();
                    return;
                }
            }
            autoTick();
        });
    });
}

// Manual and paused modes stitch the user's own scrolling; at the height limit frames are dropped
// and the panel says so until the user finishes.
void ScrollingCaptureCoordinator::runManualStitchLoop()
{
    manualTick();
}

void ScrollingCaptureCoordinator::manualTick()
{
    if (!checkStream())
        return;
    const Mode mode = m_hudState.mode();
    if (mode == Mode::manualScrolling || mode == Mode::paused) {
        if (std::optional<QImage> frame = m_services.stream.takeFrame()) {
            const std::optional<ScrollStitchStepResult> result = processFrame(*frame);
            if (result && result->reachedHeightLimit)
                setMode(Mode::reachedLimit);
        }
    } else {
        m_services.stream.drain();
    }
    loopLater(50ms, [this] { manualTick(); });
}

void ScrollingCaptureCoordinator::togglePauseOrAuto()
{
    if (!m_running || m_isFinishing)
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
            requestAccessibilityForAutoScroll();
        }
        break;
    case Mode::reachedLimit: finish(); break;
    }
}

// Synthetic input needs no permission on X11, only the XTEST extension: there is nothing to ask
// for and no settings page to open. The portal's remote control was asked for with the screen
// before the panel showed: the button checks again and the panel says why it stays manual.
void ScrollingCaptureCoordinator::requestAccessibilityForAutoScroll()
{
    if (!m_running || m_isFinishing)
        return;
    const bool trusted = m_driver.isAvailable();
    m_hudState.setHasAccessibility(trusted);
    setMode(trusted ? Mode::autoScrolling : Mode::manualScrolling);
    startCaptureDriverLoop();
}

void ScrollingCaptureCoordinator::installMonitors()
{
    QPointer<ScrollingCaptureCoordinator> self(this);
    m_escapeToken = m_services.escapeKey.acquire([self] {
        if (self)
            self->cancel();
    });
    m_services.input.setWheelCallback([this](InputMonitor::Wheel) { onUserWheel(); });
    m_services.input.setKeyCallback([this](Qt::Key key) { onKey(key, false); });
    // Without raw input (always so on Wayland) the keys still come through the grabs and our own
    // focused windows, and the user's scrolling is told from the frames.
    m_watchFramesForUser = !m_services.input.start().hasValue();
    m_ownWindowKeys.install([this](Qt::Key key) { onKey(key, true); });
    // Held while the pointer is over the region or the panel, so that the key that finishes the
    // capture never reaches the focused program (a Return there could send a message); with
    // the pointer elsewhere the keys are the user's to type. A key another client holds still
    // finishes through the raw input.
    m_services.finishKeys.setPressedCallback([this](QKeyCombination keys) { onKey(keys.key(), true); });
    watchPointer();
}

bool ScrollingCaptureCoordinator::pointerOverCapture() const
{
    const std::optional<QPoint> pointer = m_services.scroller.pointerPosition();
    return pointer && (m_regionPixels.contains(*pointer) || m_panelPixels.contains(*pointer));
}

void ScrollingCaptureCoordinator::holdFinishKeys(bool hold)
{
    if (hold == !m_grabbedKeys.empty())
        return;
    if (!hold) {
        for (const Qt::Key key : m_grabbedKeys)
            m_services.finishKeys.ungrab(key);
        m_grabbedKeys.clear();
        return;
    }
    // Return, Space and the keypad's Enter end a capture.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        if (m_services.finishKeys.grab(key))
            m_grabbedKeys.push_back(key);
    }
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
    if (m_isFinishing)
        return;
    holdFinishKeys(pointerOverCapture());
    // The window list costs a few round trips: looked at twice a second.
    if (++m_watchTicks % 10 == 0 && !targetWindowExists()) {
        finish();
        return;
    }
    later(50ms, [this] { watchPointer(); });
}

void ScrollingCaptureCoordinator::removeMonitors()
{
    m_services.escapeKey.release(m_escapeToken);
    m_escapeToken = TemporaryEscapeKey::none;
    m_services.input.stop();
    m_services.input.setWheelCallback(nullptr);
    m_services.input.setKeyCallback(nullptr);
    m_ownWindowKeys.remove();
    holdFinishKeys(false);
    m_services.finishKeys.setPressedCallback(nullptr);
}

void ScrollingCaptureCoordinator::onKey(Qt::Key key, bool taken)
{
    // The grab and the raw input may both report one press; the second finds the session ended.
    // Typed with the pointer elsewhere, the finishing keys are the user's own text.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Space:
    case Qt::Key_Enter:
        if (taken || pointerOverCapture())
            finish();
        break;
    case Qt::Key_Escape: cancel(); break;
    default: break;
    }
}

void ScrollingCaptureCoordinator::onUserWheel()
{
    // Our own clicks come from the XTest device, which the monitor never reports; the user's
    // wheel elsewhere scrolls another window and changes nothing here.
    if (!m_running || m_isFinishing || m_hudState.mode() != Mode::autoScrolling)
        return;
    const std::optional<QPoint> pointer = m_services.scroller.pointerPosition();
    if (!pointer || !m_regionPixels.contains(*pointer))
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
    if (!m_running || m_isFinishing)
        return;
    m_isFinishing = true;
    ++m_loopGeneration;
    m_driver.cancel();
    CompleteHandler onComplete = std::move(m_onComplete);
    ErrorHandler onError = std::move(m_onError);
    m_onComplete = nullptr;
    m_onError = nullptr;
    std::shared_ptr<ScrollStitcher> stitcher = std::move(m_stitcher);
    m_stitcher.reset();
    const double scale = m_targetScaleFactor;

    // Stopping waits for the stream's thread, so the panels are gone only after the last grab.
    m_services.stream.stop();
    removeMonitors();
    m_services.panels.dismiss();

    const quint64 generation = m_generation;
    QPointer<ScrollingCaptureCoordinator> self(this);
    m_services.runInBackground(
        [stitcher] { return stitcher ? stitcher->buildFinalImage() : std::nullopt; },
        [self, generation, onComplete, onError, scale](std::optional<QImage> image) {
            // A cancel or a new start meanwhile has reported (or replaced) this capture already.
            if (!self || self->m_generation != generation)
                return;
            self->m_onCancel = nullptr;
            self->m_isFinishing = false;
            self->m_running = false;
            ++self->m_generation;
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
    const bool wasRunning = m_running;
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
    ++m_generation;
    ++m_loopGeneration;
    m_running = false;
    m_streamStarted = false;
    m_isFinishing = false;
    m_driver.cancel();
    m_services.stream.stop();
    m_stitcher.reset();
    m_stitchStepCount = 0;
    m_targetWindow.reset();
    removeMonitors();
    m_services.panels.dismiss();
    m_onComplete = nullptr;
    m_onCancel = nullptr;
    m_onError = nullptr;
}

} // namespace quillora
