/*
 * Answers questions about screen geometry from a display list the caller passes in, keeping no
 * state of its own. The pointers it returns point into that list and last only while it stays
 * unchanged. Lookups work on logical frames, while nativeToGlobal() picks its screen by device
 * frame and converts.
 */
#include "Platform/DisplaySource.h"

#include <cmath>

namespace quillora::Displays {

const DisplayInfo* largestOverlap(const std::vector<DisplayInfo>& displays, const Rect& rect)
{
    const DisplayInfo* best = displays.empty() ? nullptr : &displays.front();
    double bestArea = 0;
    for (const DisplayInfo& d : displays) {
        const Rect i = d.frame.intersected(rect);
        const double area = i.isNull() ? 0.0 : i.width() * i.height();
        // Touching edges count as no area, so a screen must really share pixels to displace the
        // earlier choice.
        if (area > bestArea) {
            bestArea = area;
            best = &d;
        }
    }
    return best;
}

const DisplayInfo* containing(const std::vector<DisplayInfo>& displays, Point point)
{
    for (const DisplayInfo& d : displays) {
        if (d.frame.contains(point)) {
            return &d;
        }
    }
    return nullptr;
}

Rect panelArea(const std::vector<DisplayInfo>& displays, std::optional<Point> pointer)
{
    if (pointer) {
        if (const DisplayInfo* d = containing(displays, *pointer)) {
            return d->visibleFrame;
        }
    }
    if (!displays.empty()) {
        return displays.front().visibleFrame;
    }
    return Rect(0, 0, 1200, 800);
}

Rect nativeToGlobal(const std::vector<DisplayInfo>& displays, const QRect& native)
{
    const DisplayInfo* screen = nullptr;
    for (const DisplayInfo& d : displays) {
        if (d.deviceFrame.contains(native.center())) {
            screen = &d;
            break;
        }
    }
    // With the centre on no screen there is no scale to apply, so the numbers pass through as they
    // are.
    if (screen == nullptr) {
        return Rect(native.x(), native.y(), native.width(), native.height());
    }
    const double s = screen->scaleFactor > 0 ? screen->scaleFactor : 1.0;
    // With the screen at logical x 1920, device x 3840 and scale 2, native x 4040 gives 1920 + 200
    // / 2 = 2020.
    const double x = screen->qtFrame().x() + (native.x() - screen->deviceFrame.x()) / s;
    const double y = screen->qtFrame().y() + (native.y() - screen->deviceFrame.y()) / s;
    return Rect(x, y, native.width() / s, native.height() / s);
}

QRect windowGeometry(const Rect& rect)
{
    // Origin and size are rounded separately: x 10.5 and width 100.2 give 10 and 101.
    return QRect(static_cast<int>(std::floor(rect.minX())), static_cast<int>(std::floor(rect.minY())),
                 static_cast<int>(std::ceil(rect.width())), static_cast<int>(std::ceil(rect.height())));
}

} // namespace quillora::Displays
