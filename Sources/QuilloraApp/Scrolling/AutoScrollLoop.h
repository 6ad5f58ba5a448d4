#pragma once

#include "Capture/ScrollStitchStepResult.h"
#include "Scrolling/ScrollDriver.h"
#include "Scrolling/ScrollLoopSteps.h"
#include "Scrolling/ScrollingHUDState.h"

#include <QImage>

#include <chrono>
#include <functional>
#include <optional>

namespace quillora {

class RegionFrameStream;
class ScrollCaptureGeometry;
class ScrollFramePoller;
class ScrollSession;

// Auto mode: wheel clicks under the pointer, which is put back in the region before each, a
// frame after each step stitched; a page that stops moving is the bottom, a page our wheel never
// moved is the user's to scroll, and the user scrolling the region hands it over to manual.
// Learns how far a click scrolls over a whole capture. Main thread only.
class AutoScrollLoop final {
public:
    struct Hooks {
        // Stitches a frame into the capture; none without a capture to stitch into.
        std::function<std::optional<ScrollStitchStepResult>(const QImage&)> stitch;
        // How many frames have added rows so far.
        std::function<int()> stitchedSteps;
        // Starts the image over from this frame.
        std::function<void(const QImage&)> restitch;
        std::function<void(ScrollingHUDState::Mode)> setMode;
        // Replaces the running loop with the one the mode asks for.
        std::function<void()> restartLoop;
        std::function<void()> finish;
    };

    AutoScrollLoop(ScrollSession& session, ScrollDriver& driver, RegionFrameStream& stream, ScrollFramePoller& frames,
                   ScrollingHUDState& hudState, Hooks hooks);

    // A new capture: nothing learnt yet.
    void reset();
    // Without an input monitor the user's scrolling is told from the frames.
    void setWatchFramesForUser(bool watch) { m_watchFramesForUser = watch; }

    void run(const ScrollCaptureGeometry& geometry);
    // Drops every step of the running loop.
    void stop() { m_steps.restart(); }

private:
    void tick();
    void stepDone(ScrollDriver::StepOutcome outcome, int clicksSent);
    void frameAfterStep(std::optional<QImage> frame, int clicksSent);
    // Without an input monitor: one more frame once our last step has settled, which shows
    // whether the user is scrolling the page, before the next step. `again` is the second look,
    // a settle later, after a first one saw the page move.
    void quietLook(bool again = false);
    void switchToManual();

    ScrollSession& m_session;
    ScrollDriver& m_driver;
    RegionFrameStream& m_stream;
    ScrollFramePoller& m_frames;
    ScrollingHUDState& m_hudState;
    Hooks m_hooks;
    ScrollLoopSteps m_steps;

    // Rows of the frames being stitched, device pixels.
    int m_frameRows = 0;
    double m_scaleFactor = 2.0;
    int m_stalls = 0;
    // The last step's clicks left the screen unchanged: the next turn waits instead of scrolling.
    bool m_awaitRedraw = false;
    // How far one wheel click moved the content, learnt from the last step that moved it.
    std::optional<int> m_pixelsPerClick;
    // Our wheel steps have revealed new rows at least once: only then do steps that reveal
    // nothing mean the bottom of the page.
    bool m_wheelMovedPage = false;
    bool m_watchFramesForUser = false;
    // When our last wheel step ended; none before the first of the capture.
    std::optional<std::chrono::milliseconds> m_lastOwnStep;
};

} // namespace quillora
