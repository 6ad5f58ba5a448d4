/*
 * Takes still pictures of screens, areas and windows, and delivers each as an image with its scale
 * or as an error. Fullscreen, area and snapshot captures all pass through grabExcluding, which
 * hides the listed panels, grabs, and restores them before the handler runs. Where the panels'
 * places are known, settle looks at those places repeatedly until the windows beneath have
 * painted, and patches them into the first grab. captureWindow hides nothing, and cropFromSnapshot
 * works on a picture already taken. Delayed steps are tied to m_lifetime, and a handler may run
 * before the capture call returns.
 */
#include "Capture/Engine/ScreenCaptureEngine.h"

#include "Capture/CaptureError.h"
#include "Capture/Selection/CaptureTitle.h"
#include "Localization/L10n.h"
#include "Platform/OwnWindowHider.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/WindowListSource.h"
#include "Rendering/CoordinateConverter.h"
#include "Support/Scheduler.h"

#include <QPainter>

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
    // Finiteness is tested on its own because an infinite width would pass the comparison with the
    // minimum.
    return isFinite(r) && !r.isNull() && r.width() >= minimum && r.height() >= minimum;
}

// What a screen grab that gave no picture tells the user.
ErrorCode grabError(const ScreenGrabber& grabber)
{
    // The failure is state kept by the grabber, so it has to be read before another grab is made.
    // There is no default label, which lets the compiler point out a failure kind added later.
    switch (grabber.lastFailure()) {
    case ScreenGrabFailure::refused: return ErrorCode::capturePermissionDenied;
    case ScreenGrabFailure::portalFailed: return ErrorCode::captureScreenshotPortalFailed;
    case ScreenGrabFailure::desktopEntryMissing: return ErrorCode::captureDesktopEntryMissing;
    case ScreenGrabFailure::noPicture: break;
    }
    return ErrorCode::captureNoDisplayFound;
}

// Whether a grab of part of a panel's frame shows the panel: an eighth of its pixels or more are
// the panel's own (not all: without a compositor the window is cut to the face's rounded shape,
// and a panel may show half painted). A panel mapped but not painted yet, or already gone, shows
// what lies under it.
bool showsFace(const QImage& grabbed, const QImage& face, const QPoint& offset)
{
    // Where the two cannot be compared the panel counts as shown, so its place is still watched.
    // The checks also guard the loops below, which read four bytes per pixel and index the face at
    // the offset without further tests.
    if (face.depth() != 32 || grabbed.depth() != 32 || !face.rect().contains(QRect(offset, grabbed.size()))) {
        return true;
    }
    qint64 same = 0;
    for (int y = 0; y < grabbed.height(); ++y) {
        const auto* seen = reinterpret_cast<const QRgb*>(grabbed.constScanLine(y));
        const auto* own = reinterpret_cast<const QRgb*>(face.constScanLine(y + offset.y())) + offset.x();
        for (int x = 0; x < grabbed.width(); ++x) {
            // The mask drops the top byte, alpha, so that only the colours are compared.
            same += ((seen[x] ^ own[x]) & 0xFFFFFFu) == 0 ? 1 : 0;
        }
    }
    // An eighth without division: a 100 by 40 grab has 4000 pixels, so 500 equal ones suffice, as
    // 500 * 8 = 4000. The count is 64-bit to keep the products from overflowing.
    return same * 8 >= qint64(grabbed.width()) * grabbed.height();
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
    // From global to the screen's own origin: on a screen whose frame starts at (1920, 0), an area
    // at (2020, 50) becomes (100, 50).
    const Rect logical = clipped.offsetBy(-screenFrame.minX(), -screenFrame.minY());
    const Rect pixels =
        CoordinateConverter::pixelCropRect(logical, scale, Size(screenImage.width(), screenImage.height()));
    // Tested before the casts below, since converting a non-finite double to int is undefined.
    if (pixels.isEmpty() || !isFinite(pixels)) {
        return captureError(ErrorCode::captureCropFailed);
    }
    QImage cropped = screenImage.copy(static_cast<int>(pixels.minX()), static_cast<int>(pixels.minY()),
                                      static_cast<int>(pixels.width()), static_cast<int>(pixels.height()));
    if (cropped.isNull()) {
        return captureError(ErrorCode::captureCropFailed);
    }
    return cropped;
}

void ScreenCaptureEngine::prepare()
{
    for (const DisplayInfo& d : m_displays.displays()) {
        m_grabber.prepare(d.deviceFrame);
    }
    // The first list asks the server for the names of every property it reads (X11's atoms).
    static_cast<void>(m_windows.windows());
}

// The count lets isGrabbing answer while the grabber waits in an event loop. It is a number and
// not a flag because another grab may start inside that loop, and its end must not hide the outer
// one.
std::optional<QImage> ScreenCaptureEngine::grab(const QRect& nativeRect, bool showsCursor)
{
    ++m_grabsUnderway;
    std::optional<QImage> image = m_grabber.grab(nativeRect, showsCursor);
    --m_grabsUnderway;
    return image;
}

// What one capture carries from poll to poll. The scheduled task holds it, so it lives on after
// grabExcluding has returned.
struct ScreenCaptureEngine::Settling {
    // One rectangle a panel covered within one of the grabbed rectangles.
    struct Patch {
        // Index into both rects and images, which run in parallel.
        std::size_t image;
        QRect rect;
        // What it showed with the panel up, and at the last look.
        std::optional<QImage> covered;
        // Empty if the last grab failed, which keeps the patch from counting as settled.
        std::optional<QImage> last;
    };
    std::vector<QRect> rects;
    bool showsCursor = false;
    ImagesHandler done;
    std::vector<std::optional<QImage>> images;
    std::vector<Patch> patches;
    std::chrono::milliseconds start{};
    // Looks in a row at which all patches together were quiet; one restless patch sets it back to
    // 0.
    int quiet = 0;
};

// Runs in a fixed order: picture the panels while they are up, hide them, grab, wait if needed,
// restore, then call the handler. With nothing to hide or nothing to wait for, the handler runs
// before this returns.
void ScreenCaptureEngine::grabExcluding(std::vector<QRect> nativeRects, const WindowIDSet& excluded, bool showsCursor,
                                        ImagesHandler done)
{
    QRect all;
    for (const QRect& r : nativeRects) {
        all = all.united(r);
    }
    // A failed grab keeps its place as an empty entry, so that images and rectangles share their
    // indices.
    const auto grabAll = [this, showsCursor](const std::vector<QRect>& rects) {
        std::vector<std::optional<QImage>> images;
        images.reserve(rects.size());
        for (const QRect& r : rects) {
            images.push_back(grab(r, showsCursor));
        }
        return images;
    };
    if (excluded.empty()) {
        done(grabAll(nativeRects));
        return;
    }
    auto settling = std::make_shared<Settling>();
    // Has to come before hide, as both the frames and the covered pictures are of panels still on
    // the screen. No value means their places are unknown, and the loop below is then skipped.
    const std::optional<std::vector<OwnWindowHider::Frame>> frames = m_hider.framesOf(excluded, all);
    for (std::size_t i = 0; frames && i < nativeRects.size(); ++i) {
        for (const OwnWindowHider::Frame& frame : *frames) {
            // A panel across two screens gives a patch in each: one at x 1900 and 200 wide, over
            // screens that meet at 1920, gives patches 20 and 180 wide.
            const QRect patch = frame.rect.intersected(nativeRects[i]);
            if (!patch.isEmpty()) {
                // Nothing is left to wait for where only the server paints the place, or where the
                // panel did not show: what was there is what lies under it.
                if (frame.onlyRootBeneath) {
                    continue;
                }
                // If this grab fails the patch is still watched, but settle then has no panel
                // picture to compare with and relies on stillness alone.
                std::optional<QImage> covered = grab(patch, showsCursor);
                if (covered && !showsFace(*covered, frame.face, patch.topLeft() - frame.rect.topLeft())) {
                    continue;
                }
                settling->patches.push_back({i, patch, std::move(covered), std::nullopt});
            }
        }
    }
    // Nothing was taken off the screen, so there is nothing to wait for and nothing to restore.
    if (m_hider.hide(excluded, all) == 0) {
        done(grabAll(nativeRects));
        return;
    }
    if (!frames) {
        // Without known places there is nothing to watch, so one fixed wait stands in for the
        // polling. The grab must come before restore, or the panels would be in the picture.
        m_scheduler.schedule(blindSettleTime, &m_lifetime, [this, grabAll, nativeRects, done = std::move(done)] {
            std::vector<std::optional<QImage>> images = grabAll(nativeRects);
            m_hider.restore();
            done(std::move(images));
        });
        return;
    }
    // The panels have left the screen (the hider waited for the server), but the windows under
    // them may not have painted again yet: the rest is taken now, their rectangles once settled.
    settling->images = grabAll(nativeRects);
    if (settling->patches.empty()) {
        m_hider.restore();
        done(std::move(settling->images));
        return;
    }
    for (Settling::Patch& patch : settling->patches) {
        if (const std::optional<QImage>& image = settling->images[patch.image]) {
            // The first poll compares with this cut, so a patch already painted can count as quiet
            // at once. The patch is moved into image coordinates: (1920, 100) on a screen starting
            // at (1920, 0) is cut at (0, 100).
            patch.last = image->copy(patch.rect.translated(-nativeRects[patch.image].topLeft()));
        }
    }
    // Moved only now, because the loop above still reads the rectangles.
    settling->rects = std::move(nativeRects);
    settling->showsCursor = showsCursor;
    settling->done = std::move(done);
    // Taken after hiding and the first grabs, so their time does not use up settleTime.
    settling->start = m_scheduler.now();
    settle(std::move(settling));
}

// Each call schedules a single look, which either schedules the next or finishes. It ends after
// quietPolls quiet looks in a row, at the earliest the second look, or once settleTime has passed.
void ScreenCaptureEngine::settle(std::shared_ptr<Settling> settling)
{
    m_scheduler.schedule(settlePoll, &m_lifetime, [this, s = std::move(settling)]() mutable {
        // Settled: no longer the panel's own pixels (a window without a background keeps them
        // until it repaints) and unchanged for a few looks.
        bool quiet = true;
        for (Settling::Patch& patch : s->patches) {
            // Grabbed even when an earlier patch was already restless, since every patch needs a
            // fresh picture for the next comparison and for the final painting.
            std::optional<QImage> now = grab(patch.rect, s->showsCursor);
            quiet = quiet && now && patch.last && *now == *patch.last && (!patch.covered || *now != *patch.covered);
            patch.last = std::move(now);
        }
        s->quiet = quiet ? s->quiet + 1 : 0;
        // When time runs out the latest pictures are used as they are, so a window that keeps
        // changing, such as a video, cannot hold up the capture.
        if (s->quiet < quietPolls && m_scheduler.now() - s->start < settleTime) {
            settle(std::move(s));
            return;
        }
        for (const Settling::Patch& patch : s->patches) {
            std::optional<QImage>& image = s->images[patch.image];
            // If either picture is missing, the image stays as the first grab left it.
            if (image && patch.last) {
                QPainter painter(&*image);
                // Replaces the pixels, alpha included, instead of blending them over the older
                // ones. The painter ends with this block, before the images are handed on.
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(patch.rect.topLeft() - s->rects[patch.image].topLeft(), *patch.last);
            }
        }
        m_hider.restore();
        s->done(std::move(s->images));
    });
}

// An ID that matches no display is treated like none given, so a screen unplugged meanwhile leads
// to the one under the pointer, or else the first.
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
    if (display == nullptr) {
        if (const auto mouse = m_displays.mouseLocation()) {
            display = Displays::containing(displays, *mouse);
        }
    }
    if (display == nullptr && !displays.empty()) {
        display = &displays.front();
    }
    if (display == nullptr) {
        done(captureError(ErrorCode::captureNoDisplayFound));
        return;
    }
    // Copied out because display points into a local list, which is gone if the handler runs after
    // a wait.
    const double scale = display->scaleFactor;
    grabExcluding({display->deviceFrame}, excluded, showsCursor,
                  [this, scale, done = std::move(done)](std::vector<std::optional<QImage>> images) {
                      if (!images.front()) {
                          done(captureError(grabError(m_grabber)));
                          return;
                      }
                      done(CapturedResult{std::move(*images.front()), scale, std::nullopt});
                  });
}

// An area across several screens yields only its part on the screen it overlaps most.
void ScreenCaptureEngine::captureArea(const Rect& rect, const WindowIDSet& excluded, bool showsCursor,
                                      ResultHandler done)
{
    const Rect r = rect.standardized();
    if (!atLeast(r, 6)) {
        done(captureError(ErrorCode::captureInvalidSelection));
        return;
    }
    const std::vector<DisplayInfo> displays = m_displays.displays();
    const DisplayInfo* display = Displays::largestOverlap(displays, r);
    if (display == nullptr) {
        done(captureError(ErrorCode::captureNoDisplayFound));
        return;
    }
    const Rect clipped = r.intersected(display->frame);
    // The limit is lower after clipping: an area 10 wide with 4 of them on the screen is captured,
    // with 3 it is refused.
    if (!atLeast(clipped, 4)) {
        done(captureError(ErrorCode::captureInvalidSelection));
        return;
    }
    const Rect frame = display->frame;
    const double scale = display->scaleFactor;
    grabExcluding({display->deviceFrame}, excluded, showsCursor,
                  [this, frame, scale, clipped, done = std::move(done)](std::vector<std::optional<QImage>> images) {
                      if (!images.front()) {
                          done(captureError(grabError(m_grabber)));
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

// Prefers the window's own pixels, where showsCursor plays no part, and cuts the frame from the
// screen only if there are none.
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
        done(captureError(ErrorCode::captureWindowNotFound));
        return;
    }
    const std::vector<DisplayInfo> displays = m_displays.displays();
    const Rect frame = Displays::nativeToGlobal(displays, window->nativeFrame);
    const DisplayInfo* display = Displays::largestOverlap(displays, frame);
    // A window that overlaps no display has no scale to take, so 2.0 stands in.
    const double scale = display != nullptr ? display->scaleFactor : 2.0;
    const std::optional<QString> title = CaptureTitle::forWindow(window->appName, window->title);
    if (std::optional<QImage> own = m_windows.windowPixels(windowID)) {
        done(CapturedResult{std::move(*own), scale, title});
        return;
    }
    // Without a compositor the frame is cut from the screen, with whatever covers it; the root
    // holds only what lies on the screens, so a window partly off them gives its visible part.
    QRect screens;
    for (const DisplayInfo& d : displays) {
        screens = screens.united(d.deviceFrame);
    }
    // A window at x -100 and 400 wide, with the leftmost screen starting at 0, leaves a grab 300
    // wide.
    const QRect native = window->nativeFrame.intersected(screens);
    if (native.isEmpty()) {
        done(captureError(ErrorCode::captureWindowNotFound));
        return;
    }
    const std::optional<QImage> image = grab(native, showsCursor);
    if (!image) {
        done(captureError(ErrorCode::captureWindowNotFound));
        return;
    }
    done(CapturedResult{image->copy(), scale, title});
}

// Keeps the order of the window list. Windows under 60 wide or under 40 high in global points are
// left out, so one of 59 by 300 is not offered.
std::vector<SelectableWindowInfo> ScreenCaptureEngine::listSelectableWindows(const WindowIDSet& excluded)
{
    const std::vector<DisplayInfo> displays = m_displays.displays();
    std::vector<SelectableWindowInfo> result;
    for (const WindowRecord& w : m_windows.windows()) {
        if (excluded.contains(w.id)) {
            continue;
        }
        const Rect frame = Displays::nativeToGlobal(displays, w.nativeFrame);
        if (frame.width() < 60 || frame.height() < 40) {
            continue;
        }
        const QString app =
            w.appName.isEmpty() ? L10n::t(L10nKey::captureErrorUnknownWindow) : CaptureTitle::sanitized(w.appName);
        result.push_back(SelectableWindowInfo{w.id, CaptureTitle::sanitized(w.title), app, frame});
    }
    return result;
}

// All screens go into one grabExcluding call, so the panels are hidden and restored once for the
// whole set.
void ScreenCaptureEngine::captureAllDisplaysSnapshot(const WindowIDSet& excluded, bool showsCursor,
                                                     SnapshotHandler done)
{
    const std::vector<DisplayInfo> displays = m_displays.displays();
    std::vector<QRect> rects;
    for (const DisplayInfo& d : displays) {
        rects.push_back(d.deviceFrame);
    }
    if (rects.empty()) {
        done({});
        return;
    }
    grabExcluding(std::move(rects), excluded, showsCursor,
                  [displays, done = std::move(done)](std::vector<std::optional<QImage>> images) {
                      SnapshotMap map;
                      // The displays were copied into the handler, so index i still means the same
                      // screen after a wait. A screen whose grab failed is simply absent from the
                      // map.
                      for (std::size_t i = 0; i < displays.size(); ++i) {
                          if (images[i]) {
                              const DisplayInfo& d = displays[i];
                              map[d.displayID] =
                                  FrozenDisplaySnapshot{d.displayID, std::move(*images[i]), d.scaleFactor, d.frame};
                          }
                      }
                      done(std::move(map));
                  });
}

// Applies the same limits as captureArea, 6 before clipping and 4 after, but answers directly and
// uses the frame and scale stored with the snapshot, not the present displays.
Expected<CapturedResult> ScreenCaptureEngine::cropFromSnapshot(const FrozenDisplaySnapshot& snapshot,
                                                               const Rect& rect) const
{
    const Rect r = rect.standardized();
    if (!atLeast(r, 6)) {
        return captureError(ErrorCode::captureInvalidSelection);
    }
    const Rect clipped = r.intersected(snapshot.screenFrame);
    if (!atLeast(clipped, 4)) {
        return captureError(ErrorCode::captureInvalidSelection);
    }
    Expected<QImage> cropped = cropArea(snapshot.image, snapshot.screenFrame, snapshot.scaleFactor, clipped);
    if (!cropped) {
        return cropped.error();
    }
    return CapturedResult{std::move(cropped).value(), snapshot.scaleFactor, std::nullopt};
}

} // namespace quillora
