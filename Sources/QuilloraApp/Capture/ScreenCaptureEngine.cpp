/*
 * Takes pictures of displays, areas and windows and reports each through a handler. Displays and
 * areas go through grabExcluding, which hides the excluded windows, waits for the screen to
 * settle, grabs and restores them; with nothing to hide it calls the handler before returning. An
 * area is cut out of a picture of its whole display, by the same cropArea that serves frozen
 * snapshots. Callbacks carry copies of the display data they need, since they may run after the
 * local list is gone.
 */
#include "Capture/ScreenCaptureEngine.h"

#include "Capture/CaptureError.h"
#include "Capture/CaptureTitle.h"
#include "Localization/L10n.h"
#include "Platform/OwnWindowHider.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/WindowListSource.h"
#include "Rendering/CoordinateConverter.h"
#include "Support/Scheduler.h"

#include <cmath>

namespace quillora {

namespace {

bool isFinite(const Rect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width)
           && std::isfinite(r.size.height);
}

// A rectangle of at least the size in both dimensions; non-finite ones never are.
bool atLeast(const Rect& r, double minimum)
{
    // The finite test is needed for infinite sizes, which would pass the comparisons.
    return isFinite(r) && !r.isNull() && r.width() >= minimum && r.height() >= minimum;
}

// What a screen grab that gave no picture tells the user.
CaptureError grabError(const ScreenGrabber& grabber)
{
    // Reads the grabber's latest failure, so it must be asked before another grab is made.
    switch (grabber.lastFailure()) {
    case ScreenGrabFailure::refused: return CaptureError::permissionDenied;
    case ScreenGrabFailure::portalFailed: return CaptureError::screenshotPortalFailed;
    case ScreenGrabFailure::noPicture: break;
    }
    return CaptureError::noDisplayFound;
}

} // namespace

ScreenCaptureEngine::ScreenCaptureEngine(DisplaySource& displays, ScreenGrabber& grabber, WindowListSource& windows,
                                         OwnWindowHider& hider, Scheduler& scheduler)
    : m_displays(displays)
    , m_grabber(grabber)
    , m_windows(windows)
    , m_hider(hider)
    , m_scheduler(scheduler)
{
}

Expected<QImage> ScreenCaptureEngine::cropArea(const QImage& screenImage, const Rect& screenFrame, double scale,
                                               const Rect& clipped)
{
    // Global coordinates grow upwards and image rows downwards, so the top edge is measured from
    // the frame's maxY. In a frame 1080 high starting at 0, an area from y 100 to 300 begins 1080
    // - 300 = 780 below the top.
    const Rect logical(clipped.minX() - screenFrame.minX(), screenFrame.maxY() - clipped.maxY(), clipped.width(),
                       clipped.height());
    const Rect pixels =
        CoordinateConverter::pixelCropRect(logical, scale, Size(screenImage.width(), screenImage.height()));
    if (pixels.isEmpty() || !isFinite(pixels)) {
        return makeError(CaptureError::cropFailed);
    }
    // copy() gives the crop its own pixels, so the result does not keep the picture of the whole
    // screen in memory.
    QImage cropped = screenImage.copy(static_cast<int>(pixels.minX()), static_cast<int>(pixels.minY()),
                                      static_cast<int>(pixels.width()), static_cast<int>(pixels.height()));
    if (cropped.isNull()) {
        return makeError(CaptureError::cropFailed);
    }
    return cropped;
}

std::optional<QImage> ScreenCaptureEngine::grab(const QRect& nativeRect, bool showsCursor)
{
    // A count instead of a flag, so that a grab begun while another is running does not mark both
    // as finished when it ends.
    ++m_grabsUnderway;
    std::optional<QImage> image = m_grabber.grab(nativeRect, showsCursor);
    --m_grabsUnderway;
    return image;
}

void ScreenCaptureEngine::grabExcluding(std::vector<QRect> nativeRects, const WindowIDSet& excluded, bool showsCursor,
                                        std::function<void(std::vector<std::optional<QImage>>)> done)
{
    // One rectangle around all the areas to be grabbed tells the hider which part of the screen
    // matters.
    QRect all;
    for (const QRect& r : nativeRects) {
        all = all.united(r);
    }
    auto grabAll = [this, nativeRects, showsCursor, done = std::move(done)](bool restore) {
        std::vector<std::optional<QImage>> images;
        images.reserve(nativeRects.size());
        for (const QRect& r : nativeRects) {
            // One entry per rectangle, in the same order and empty where the grab failed; callers
            // match results to displays by index.
            images.push_back(grab(r, showsCursor));
        }
        // Windows come back before the handler runs, so whatever it opens or however long it
        // takes, they are not left hidden.
        if (restore) {
            m_hider.restore();
        }
        done(std::move(images));
    };
    // With nothing excluded the hider is not asked at all; when it hid nothing there is nothing to
    // wait for or to restore.
    if (excluded.empty() || m_hider.hide(excluded, all) == 0) {
        grabAll(false);
        return;
    }
    // Hidden windows need a moment to disappear from the screen, so the grab waits for settleTime.
    m_scheduler.schedule(settleTime, &m_lifetime, [grabAll = std::move(grabAll)]() mutable { grabAll(true); });
}

void ScreenCaptureEngine::captureFullscreen(std::optional<std::uint32_t> displayID, const WindowIDSet& excluded,
                                            bool showsCursor, ResultHandler done)
{
    const std::vector<DisplayInfo> displays = m_displays.displays();
    const DisplayInfo* display = nullptr;
    if (displayID) {
        for (const DisplayInfo& d : displays) {
            if (d.displayID == *displayID) {
                display = &d;
            }
        }
    }
    // The display asked for comes first, then the one under the pointer, then the first in the
    // list. An id that no longer exists therefore falls back to another display instead of
    // failing.
    if (display == nullptr) {
        if (const auto mouse = m_displays.mouseLocation()) {
            display = Displays::containing(displays, *mouse);
        }
    }
    if (display == nullptr && !displays.empty()) {
        display = &displays.front();
    }
    if (display == nullptr) {
        done(makeError(CaptureError::noDisplayFound));
        return;
    }
    const double scale = display->scaleFactor;
    grabExcluding({display->nativeGeometry}, excluded, showsCursor,
                  [this, scale, done = std::move(done)](std::vector<std::optional<QImage>> images) {
                      // A single rectangle was passed, so there is exactly one entry to look at.
                      if (!images.front()) {
                          done(makeError(grabError(m_grabber)));
                          return;
                      }
                      done(CapturedResult{std::move(*images.front()), scale, std::nullopt});
                  });
}

void ScreenCaptureEngine::captureArea(const Rect& rect, const WindowIDSet& excluded, bool showsCursor,
                                      ResultHandler done)
{
    // A selection dragged up or to the left can have negative sizes; it is normalised before the
    // minimum is tested.
    const Rect r = rect.standardized();
    if (!atLeast(r, 6)) {
        done(makeError(CaptureError::invalidSelection));
        return;
    }
    const std::vector<DisplayInfo> displays = m_displays.displays();
    // A selection across two displays gives only its part on the one it covers most.
    const DisplayInfo* display = Displays::largestOverlap(displays, r);
    if (display == nullptr) {
        done(makeError(CaptureError::noDisplayFound));
        return;
    }
    const Rect clipped = r.intersected(display->frame);
    // Clipping can leave a sliver of a valid selection: 10 by 10 with 3 on the display is refused,
    // with 5 it passes.
    if (!atLeast(clipped, 4)) {
        done(makeError(CaptureError::invalidSelection));
        return;
    }
    const Rect frame = display->frame;
    const double scale = display->scaleFactor;
    grabExcluding({display->nativeGeometry}, excluded, showsCursor,
                  [this, frame, scale, clipped, done = std::move(done)](std::vector<std::optional<QImage>> images) {
                      if (!images.front()) {
                          done(makeError(grabError(m_grabber)));
                          return;
                      }
                      Expected<QImage> cropped = cropArea(*images.front(), frame, scale, clipped);
                      if (!cropped) {
                          done(cropped.error());
                          return;
                      }
                      done(CapturedResult{std::move(cropped).value(), scale, std::nullopt});
                  });
}

void ScreenCaptureEngine::captureWindow(std::uint32_t windowID, bool showsCursor, ResultHandler done)
{
    const std::vector<WindowRecord> windows = m_windows.windows();
    const WindowRecord* window = nullptr;
    for (const WindowRecord& w : windows) {
        if (w.id == windowID) {
            window = &w;
            break;
        }
    }
    if (window == nullptr) {
        done(makeError(CaptureError::windowNotFound));
        return;
    }
    const std::vector<DisplayInfo> displays = m_displays.displays();
    const Rect frame = Displays::nativeToGlobal(displays, window->nativeFrame);
    const DisplayInfo* display = Displays::largestOverlap(displays, frame);
    // A window that overlaps no display has no scale to take, so 2 is assumed.
    const double scale = display != nullptr ? display->scaleFactor : 2.0;
    const std::optional<QString> title = CaptureTitle::forWindow(window->appName, window->title);
    // The window's own pixels come first, as they are free of whatever lies over it. The cursor
    // setting has no effect on this path.
    if (std::optional<QImage> own = m_windows.windowPixels(windowID)) {
        done(CapturedResult{std::move(*own), scale, title});
        return;
    }
    // Without a compositor the frame is cut from the screen, with whatever covers it; the root
    // holds only what lies on the screens, so a window partly off them gives its visible part.
    QRect screens;
    for (const DisplayInfo& d : displays) {
        screens = screens.united(d.nativeGeometry);
    }
    // A window 800 wide at x -100, on screens that start at 0, is cut to the 700 from x 0 on.
    const QRect native = window->nativeFrame.intersected(screens);
    if (native.isEmpty()) {
        done(makeError(CaptureError::windowNotFound));
        return;
    }
    // Grabbed directly, without the hiding and waiting of grabExcluding, so the handler runs
    // before this method returns.
    const std::optional<QImage> image = grab(native, showsCursor);
    if (!image) {
        done(makeError(CaptureError::windowNotFound));
        return;
    }
    done(CapturedResult{image->copy(), scale, title});
}

std::vector<SelectableWindowInfo> ScreenCaptureEngine::listSelectableWindows(const WindowIDSet& excluded)
{
    const std::vector<DisplayInfo> displays = m_displays.displays();
    std::vector<SelectableWindowInfo> result;
    for (const WindowRecord& w : m_windows.windows()) {
        if (excluded.contains(w.id)) {
            continue;
        }
        const Rect frame = Displays::nativeToGlobal(displays, w.nativeFrame);
        // Windows this small are left out of the choice; the size is tested in global coordinates,
        // after the conversion from native ones.
        if (frame.width() < 60 || frame.height() < 40) {
            continue;
        }
        // Only a missing application name gets a substitute text; the title is cleaned but may
        // stay empty.
        const QString app =
            w.appName.isEmpty() ? L10n::t(L10nKey::captureErrorUnknownWindow) : CaptureTitle::sanitized(w.appName);
        result.push_back(SelectableWindowInfo{w.id, CaptureTitle::sanitized(w.title), app, frame});
    }
    return result;
}

void ScreenCaptureEngine::captureAllDisplaysSnapshot(const WindowIDSet& excluded, bool showsCursor,
                                                     SnapshotHandler done)
{
    const std::vector<DisplayInfo> displays = m_displays.displays();
    std::vector<QRect> rects;
    for (const DisplayInfo& d : displays) {
        rects.push_back(d.nativeGeometry);
    }
    // Without displays the handler still gets its answer, an empty map, and no window is hidden
    // for nothing.
    if (rects.empty()) {
        done({});
        return;
    }
    grabExcluding(std::move(rects), excluded, showsCursor,
                  [displays, done = std::move(done)](std::vector<std::optional<QImage>> images) {
                      SnapshotMap map;
                      for (std::size_t i = 0; i < displays.size(); ++i) {
                          // A display whose grab failed is missing from the map, so one failure
                          // does not lose the others, and the handler must be ready for absent
                          // ids.
                          if (images[i]) {
                              const DisplayInfo& d = displays[i];
                              // Frame and scale are stored with the picture, so later crops use
                              // the arrangement of that moment even if the displays have changed
                              // since.
                              map[d.displayID] =
                                  FrozenDisplaySnapshot{d.displayID, std::move(*images[i]), d.scaleFactor, d.frame};
                          }
                      }
                      done(std::move(map));
                  });
}

Expected<CapturedResult> ScreenCaptureEngine::cropFromSnapshot(const FrozenDisplaySnapshot& snapshot,
                                                               const Rect& rect) const
{
    // Applies the same limits as captureArea, 6 before clipping and 4 after, so that a selection
    // is accepted or refused alike on a frozen and on a live screen.
    const Rect r = rect.standardized();
    if (!atLeast(r, 6)) {
        return makeError(CaptureError::invalidSelection);
    }
    const Rect clipped = r.intersected(snapshot.screenFrame);
    if (!atLeast(clipped, 4)) {
        return makeError(CaptureError::invalidSelection);
    }
    Expected<QImage> cropped = cropArea(snapshot.image, snapshot.screenFrame, snapshot.scaleFactor, clipped);
    if (!cropped) {
        return cropped.error();
    }
    return CapturedResult{std::move(cropped).value(), snapshot.scaleFactor, std::nullopt};
}

} // namespace quillora
