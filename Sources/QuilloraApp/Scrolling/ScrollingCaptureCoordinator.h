#pragma once

#include "Capture/CapturedResult.h"
#include "Capture/ScrollStitchStepResult.h"
#include "Capture/ScrollStitcher.h"
#include "HotKeys/TemporaryEscapeKey.h"
#include "Scrolling/AutoScrollLoop.h"
#include "Scrolling/CroppedFrameStream.h"
#include "Scrolling/ManualStitchLoop.h"
#include "Scrolling/ScrollCaptureGeometry.h"
#include "Scrolling/ScrollDriver.h"
#include "Scrolling/ScrollFinishKeys.h"
#include "Scrolling/ScrollFramePoller.h"
#include "Scrolling/ScrollSession.h"
#include "Scrolling/ScrollingHUDState.h"
#include "Support/Error.h"
#include "Support/Rect.h"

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
class OwnWindowHider;
class RegionFrameStream;
class Scheduler;
class ScrollingCapturePanels;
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
        // Takes our own windows (the last capture's card, the editor) off the region while it is
        // streamed; none: they stay.
        OwnWindowHider* ownWindows = nullptr;
    };

    ScrollingCaptureCoordinator(Services services, Scheduler& scheduler, QObject* parent = nullptr);
    ~ScrollingCaptureCoordinator() override;

    // rect: global logical pixels. A stream cannot leave windows out, so the excluded windows
    // that would stand in it are hidden until the session ends, and the session's own panels are
    // kept outside the region.
    virtual void start(const Rect& rect, const std::set<std::uint32_t>& excludedWindowIDs, CompleteHandler onComplete,
                       CancelHandler onCancel, ErrorHandler onError);
    virtual std::set<std::uint32_t> activeWindowIDs() const;
    bool isActive() const;

    void finish();
    void cancel();
    void togglePauseOrAuto();
    void autoScrollIfWheelAvailable();

    const ScrollingHUDState& hudState() const { return m_hudState; }
    // The clipped region in root-window device pixels, as streamed.
    QRect regionPixels() const { return m_geometry.regionPixels(); }
    // The heads-up panel in root-window device pixels.
    QRect panelPixels() const { return m_geometry.panelPixels(); }

private:
    // The rest of start() once the stream's preparation (the desktop's consent) succeeded.
    void begin(const Rect& rect, const std::set<std::uint32_t>& excludedWindowIDs, CompleteHandler onComplete,
               CancelHandler onCancel, ErrorHandler onError);
    void cancelSilently();
    // True when a window was hidden.
    bool hideOwnWindows(const std::set<std::uint32_t>& windowIDs);
    void restoreOwnWindows();
    void fail(const Error& error);
    void reportLater(ErrorHandler onError, Error error);
    void installMonitors();
    void removeMonitors();
    void onUserWheel();
    void switchToManual();
    bool pointerOverCapture() const;
    // Every 50 ms while a session runs: holds the finishing keys only while the pointer is over
    // the region or the panel, and ends the capture once the target window has gone.
    void watchPointer();
    bool targetWindowExists() const;
    // However it ended (a refused grab, a screen change, the region leaving the screen), a
    // stream that stopped by itself ends the capture with what was stitched; with nothing
    // stitched yet it is a failed capture.
    void onStreamEnded();

    void startStream();
    void showPanels();
    // Where the compositor placed the panel itself: the panel shows once the stream has a frame
    // without it, and the rows it covers in the next frames are left out of every frame. Waits
    // for a frame that shows where it landed until `deadline` once the panel is exposed, or until
    // `latest` while it is not.
    void findLandedPanel(QImage before, std::optional<std::chrono::milliseconds> deadline,
                         std::chrono::milliseconds latest);
    std::optional<ScrollStitchStepResult> processFrame(const QImage& frame);
    void restitch(const QImage& frame);
    // Replaces the running loop (or the wait for the first frame) with the one the mode asks for.
    void startCaptureDriverLoop();
    void stopLoops();
    void setMode(ScrollingHUDState::Mode mode);
    AutoScrollLoop::Hooks autoLoopHooks();

    Services m_services;
    Scheduler& m_scheduler;
    ScrollDriver m_driver;
    ScrollingHUDState m_hudState;
    ScrollSession m_session{m_scheduler, *this};
    ScrollCaptureGeometry m_geometry;
    CroppedFrameStream m_stream{m_services.stream};
    ScrollFramePoller m_frames{m_stream, m_session, [this] { onStreamEnded(); }};
    ScrollLoopSteps m_landingSteps{m_session};
    AutoScrollLoop m_autoLoop{m_session, m_driver, m_stream, m_frames, m_hudState, autoLoopHooks()};
    ManualStitchLoop m_manualLoop{m_session,
                                  m_stream,
                                  m_frames,
                                  m_hudState,
                                  [this](const QImage& frame) { return processFrame(frame); },
                                  [this](ScrollingHUDState::Mode mode) { setMode(mode); }};
    ScrollFinishKeys m_finishKeys{m_services.finishKeys, m_services.input};

    std::shared_ptr<ScrollStitcher> m_stitcher;
    int m_stitchStepCount = 0;
    // The window under the region's centre when the capture started.
    std::optional<std::uint32_t> m_targetWindow;
    bool m_hidOwnWindows = false;
    int m_watchTicks = 0;
    CompleteHandler m_onComplete;
    CancelHandler m_onCancel;
    ErrorHandler m_onError;
    TemporaryEscapeKey::Token m_escapeToken = TemporaryEscapeKey::none;
};

} // namespace quillora
