#pragma once

#include "Capture/CapturedResult.h"
#include "Capture/Selection/FrozenDisplaySnapshot.h"
#include "Capture/Selection/SelectableWindowInfo.h"
#include "Platform/DisplaySource.h"
#include "Platform/OwnWindowHider.h"
#include "Support/Expected.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace quillora {

class Scheduler;
class ScreenGrabber;
class WindowListSource;

using WindowIDSet = std::set<std::uint32_t>;

// Every still screenshot: a whole screen, an area (the screen grabbed whole and cropped), one
// window, and a snapshot of every screen when a selection begins. Rectangles are global logical
// pixels. Results arrive through handlers: at once, or once the screen under
// our own panels has settled when they had to be hidden first. Main thread only.
class ScreenCaptureEngine {
public:
    using ResultHandler = std::function<void(Expected<CapturedResult>)>;
    using SnapshotMap = std::map<std::uint32_t, FrozenDisplaySnapshot>;
    using SnapshotHandler = std::function<void(SnapshotMap)>;

    // The longest that what hidden panels covered gets to be painted again before a grab, where
    // the platform says where the panels stood (X11): the grab itself shows when they are gone.
    static constexpr std::chrono::milliseconds settleTime{60};
    // The whole wait where it does not (Wayland).
    static constexpr std::chrono::milliseconds blindSettleTime = OwnWindowHider::compositorTakeDown;
    // How often the rectangles the panels covered are grabbed again until they stop changing.
    static constexpr std::chrono::milliseconds settlePoll{2};
    // Looks in a row at which a rectangle shows no longer the panel and has not changed, after
    // which it counts as painted again.
    static constexpr int quietPolls = 2;

    ScreenCaptureEngine(DisplaySource& displays, ScreenGrabber& grabber, WindowListSource& windows,
                        OwnWindowHider& hider, Scheduler& scheduler);

    // No display given: the screen under the pointer, else the first.
    void captureFullscreen(std::optional<std::uint32_t> displayID, const WindowIDSet& excluded, bool showsCursor,
                           ResultHandler done);
    void captureArea(const Rect& rect, const WindowIDSet& excluded, bool showsCursor, ResultHandler done);
    void captureWindow(std::uint32_t windowID, bool showsCursor, ResultHandler done);
    std::vector<SelectableWindowInfo> listSelectableWindows(const WindowIDSet& excluded);
    void captureAllDisplaysSnapshot(const WindowIDSet& excluded, bool showsCursor, SnapshotHandler done);
    Expected<CapturedResult> cropFromSnapshot(const FrozenDisplaySnapshot& snapshot, const Rect& rect) const;
    // Whether a grab is on the stack: a backend may wait for its answer in an event loop of its own.
    // Readies the grabber for each screen and the window list, so that the first capture grabs
    // as fast as a later one.
    void prepare();
    bool isGrabbing() const { return m_grabsUnderway > 0; }

    // The area C (global points) of a whole-screen image of frame F at scale s.
    static Expected<QImage> cropArea(const QImage& screenImage, const Rect& screenFrame, double scale,
                                     const Rect& clipped);

private:
    std::optional<QImage> grab(const QRect& nativeRect, bool showsCursor);
    using ImagesHandler = std::function<void(std::vector<std::optional<QImage>>)>;
    struct Settling;

    // Grabs the rectangles with the listed panels hidden; the handler gets one image (or none)
    // per rectangle.
    void grabExcluding(std::vector<QRect> nativeRects, const WindowIDSet& excluded, bool showsCursor,
                       ImagesHandler done);
    // Grabs the panels' rectangles again until they stop changing, then hands the images on.
    void settle(std::shared_ptr<Settling> settling);

    DisplaySource& m_displays;
    ScreenGrabber& m_grabber;
    WindowListSource& m_windows;
    OwnWindowHider& m_hider;
    Scheduler& m_scheduler;
    // Bounds delayed grabs to the engine's life.
    QObject m_lifetime;
    int m_grabsUnderway = 0;
};

} // namespace quillora
