#include "Platform/DisplaySource.h"

#include <cmath>

namespace quillora::Displays {

double primaryHeight(const std::vector<QRect>& logicalGeometries)
{
    for (const QRect& g : logicalGeometries) {
        if (g.topLeft() == QPoint(0, 0)) {
            return g.height();
        }
    }
    return logicalGeometries.empty() ? 900.0 : logicalGeometries.front().height();
}

Rect toBottomLeft(const QRect& logical, double primaryHeight)
{
    return Rect(logical.x(), primaryHeight - (logical.y() + logical.height()), logical.width(), logical.height());
}

const DisplayInfo* largestOverlap(const std::vector<DisplayInfo>& displays, const Rect& rect)
{
    const DisplayInfo* best = displays.empty() ? nullptr : &displays.front();
    double bestArea = 0;
    for (const DisplayInfo& d : displays) {
        const Rect i = d.frame.intersected(rect);
        const double area = i.isNull() ? 0.0 : i.width() * i.height();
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
    std::vector<QRect> logical;
    for (const DisplayInfo& d : displays) {
        logical.push_back(d.logicalGeometry);
    }
    const double h = primaryHeight(logical);
    const DisplayInfo* screen = nullptr;
    for (const DisplayInfo& d : displays) {
        if (d.nativeGeometry.contains(native.center())) {
            screen = &d;
            break;
        }
    }
    if (screen == nullptr) {
        return Rect(native.x(), h - (native.y() + native.height()), native.width(), native.height());
    }
    const double s = screen->scaleFactor > 0 ? screen->scaleFactor : 1.0;
    const double x = screen->logicalGeometry.x() + (native.x() - screen->nativeGeometry.x()) / s;
    const double y = screen->logicalGeometry.y() + (native.y() - screen->nativeGeometry.y()) / s;
    const double w = native.width() / s;
    const double hh = native.height() / s;
    return Rect(x, h - (y + hh), w, hh);
}

QPoint globalToLogical(const std::vector<DisplayInfo>& displays, Point point)
{
    std::vector<QRect> logical;
    for (const DisplayInfo& d : displays) {
        logical.push_back(d.logicalGeometry);
    }
    const double h = primaryHeight(logical);
    return QPoint(static_cast<int>(std::floor(point.x)), static_cast<int>(std::floor(h - point.y)));
}

QRect globalToLogical(const std::vector<DisplayInfo>& displays, const Rect& rect)
{
    const QPoint topLeft = globalToLogical(displays, Point(rect.minX(), rect.maxY()));
    return QRect(topLeft, QSize(static_cast<int>(std::ceil(rect.width())), static_cast<int>(std::ceil(rect.height()))));
}

} // namespace quillora::Displays
