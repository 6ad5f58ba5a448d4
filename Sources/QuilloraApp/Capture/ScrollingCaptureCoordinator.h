#pragma once

#include "Capture/CapturedResult.h"
#include "Capture/ScrollStitchStepResult.h"
#include "Capture/ScrollStitcher.h"
#include "Platform/ScrollDriver.h"
#include "Scrolling/OwnWindowKeys.h"
#include "Scrolling/ScrollingHUDState.h"
#include "Support/Error.h"
#include "Support/Rect.h"
#include "System/TemporaryEscapeKey.h"

#include <QImage>
#include <QObject>
#include <QRect>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace quillora {

class DisplaySource;
class GlobalKeyGrabber;
class InputMonitor;
class RegionFrameStream;
class Scheduler;
class ScrollingCapturePanels;
struct SessionPlatform;
class SyntheticScroller;
class WindowListSource;

// One scrolling capture at a time: a dashed border round the selected region and a heads-up
// panel beside it, the region streamed while its content scrolls (wheel clicks of our own, or
// the user's), the frames stitched into one tall image. Each start reports once: a capture, a
// cancellation or an error; a start replaced by a newer one reports nothing. Every delay runs
// on the scheduler, and every scheduled step belongs to one session and one driver loop, so a
// step of an ended session or a replaced loop does nothing. Main thread only.
class ScrollingCaptureCoordinator : public QObject {
    Q_OBJECT

public:
    using CompleteHandler = std::function<void(CapturedResult)>;
    using CancelHandler = std::function<void()>;
    using ErrorHandler = std::function<void(const Error&)>;
    // Runs build off the main thread and hands its result to done on the main thread.
    using BackgroundRunner = std::function<void(std::function<std::optional<QImage>()> build,
                                                std::function<void(std::optional<QImage>)> done)>;

    struct Services {
        DisplaySource& displays;
        RegionFrameStream& stream;
        SyntheticScroller& scroller;
        InputMonitor& input;
        // Holds Return, Space and keypad Enter while the pointer is over the region or the panel.
        GlobalKeyGrabber& finishKeys;
        TemporaryEscapeKey& escapeKey;
        ScrollingCapturePanels& panels;
        std::function<double()> uiScale;
        // Empty: the global thread pool.
        BackgroundRunner runInBackground;
        // The windows on screen, to find and follow the one being scrolled; none: no target.
        WindowListSource* windows = nullptr;
        // Asks the window manager to bring a window forward.
        std::function<void(std::uint32_t windowID)> activateWindow;
    };

    ScrollingCaptureCoordinator(Services services, Scheduler& scheduler, QObject* parent = nullptr);
    // Over the session's screens, stream, synthetic input, input monitor, window list and key
    // grabber (a client of its own), with this session's panels.
    ScrollingCaptureCoordinator(Scheduler& scheduler, SessionPlatform& platform, TemporaryEscapeKey& escapeKey,
                                std::function<double()> uiScale = {}, QObject* parent = nullptr);
    ~ScrollingCaptureCoordinator() override;

    // rect: global bottom-left points. An X11 stream cannot leave windows out, so the excluded
    // windows are not used: our own panels are kept outside the region instead.
    virtual void start(const Rect& rect, const std::set<std::uint32_t>& excludedWindowIDs, CompleteHandler onComplete,
                       CancelHandler onCancel, ErrorHandler onError);
    virtual std::set<std::uint32_t> activeWindowIDs() const;
    bool isActive() const;

    void finish();
    void cancel();
    void togglePauseOrAuto();
    void requestAccessibilityForAutoScroll();

    const ScrollingHUDState& hudState() const { return m_hudState; }
    // The clipped region in root-window device pixels, as streamed.
    QRect regionPixels() const { return m_regionPixels; }
    // The heads-up panel in root-window device pixels.
    QRect panelPixels() const { return m_panelPixels; }

private:
    struct SessionParts;

    ScrollingCaptureCoordinator(std::unique_ptr<SessionParts> parts, Scheduler& scheduler, SessionPlatform& platform,
                                TemporaryEscapeKey& escapeKey, std::function<double()> uiScale, QObject* parent);

    // The rest of start() once the stream's preparation (the desktop's consent) succeeded.
    void begin(const Rect& rect, const std::set<std::uint32_t>& excludedWindowIDs, CompleteHandler onComplete,
               CancelHandler onCancel, ErrorHandler onError);
    void cancelSilently();
    void fail(const Error& error);
    void reportLater(ErrorHandler onError, Error error);
    void installMonitors();
    void removeMonitors();
    // taken: the press came to us alone (a grab, or a window of ours had the focus), so it
    // always acts.
    void onKey(Qt::Key key, bool taken);
    void onUserWheel();
    void switchToManual();
    bool pointerOverCapture() const;
    // Every 50 ms while a session runs: holds the finishing keys only while the pointer is over
    // the region or the panel, and ends the capture once the target window has gone.
    void watchPointer();
    void holdFinishKeys(bool hold);
    bool targetWindowExists() const;

    // Runs step after delay unless the session has ended or been replaced by then.
    void later(std::chrono::milliseconds delay, std::function<void()> step);
    // The same, also dropped once the driver loop that scheduled it has been replaced.
    void loopLater(std::chrono::milliseconds delay, std::function<void()> step);
    // Polls the stream every 35 ms for a frame until timeout; a stream that stopped by itself
    // ends the session instead.
    void waitForFrame(std::chrono::milliseconds timeout, std::function<void(std::optional<QImage>)> done);
    bool checkStream();

    void startStream();
    std::optional<ScrollStitchStepResult> processFrame(const QImage& frame);
    void startCaptureDriverLoop();
    void setMode(ScrollingHUDState::Mode mode);

    void runAutoScrollLoop();
    void autoTick();
    void autoStepDone(ScrollDriver::StepOutcome outcome, int clicksSent);
    void autoFrame(std::optional<QImage> frame, int clicksSent);
    // Without an input monitor: one more frame once our last step has settled, which shows
    // whether the user is scrolling the page, before the next step.
    void autoQuietLook();
    void runManualStitchLoop();
    void manualTick();

    std::unique_ptr<SessionParts> m_parts;
    Services m_services;
    Scheduler& m_scheduler;
    ScrollDriver m_driver;
    ScrollingHUDState m_hudState;

    std::shared_ptr<ScrollStitcher> m_stitcher;
    double m_targetScaleFactor = 2.0;
    Rect m_captureRect;
    QRect m_regionPixels;
    // The heads-up panel in root-window device pixels: a pointer resting there pauses scrolling.
    QRect m_panelPixels;
    QRect m_screenPixels;
    // The window under the region's centre when the capture started.
    std::optional<std::uint32_t> m_targetWindow;
    int m_watchTicks = 0;
    int m_stitchStepCount = 0;
    bool m_running = false;
    bool m_streamStarted = false;
    bool m_isFinishing = false;
    int m_stalls = 0;
    // The last step's clicks left the screen unchanged: the next turn waits instead of scrolling.
    bool m_awaitRedraw = false;
    // How far one wheel click moved the content, learnt from the last step that moved it.
    std::optional<int> m_pixelsPerClick;
    // Our wheel steps have revealed new rows at least once: only then do steps that reveal
    // nothing mean the bottom of the page.
    bool m_wheelMovedPage = false;
    CompleteHandler m_onComplete;
    CancelHandler m_onCancel;
    ErrorHandler m_onError;

    // No input monitor runs (Wayland): the user's scrolling is told from the frames.
    bool m_watchFramesForUser = false;
    // When our last wheel step ended; none before the first of the loop.
    std::optional<std::chrono::milliseconds> m_lastOwnStep;
    OwnWindowKeys m_ownWindowKeys;

    TemporaryEscapeKey::Token m_escapeToken = TemporaryEscapeKey::none;
    std::vector<Qt::Key> m_grabbedKeys;

    // A new session (start, end) and a new driver loop each open a generation.
    quint64 m_generation = 0;
    quint64 m_loopGeneration = 0;
};

} // namespace quillora
