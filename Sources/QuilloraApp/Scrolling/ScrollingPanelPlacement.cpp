#include "Scrolling/ScrollingPanelPlacement.h"

#include <algorithm>

namespace quillora::ScrollingPanelPlacement {

namespace {

// The bound nearer the screen's bottom last, so that it wins when the visible frame is too small
// for the panel.
double clampBottomLast(double value, double top, double bottom)
{
    return std::min(bottom, std::max(value, top));
}

// Beside or above/below the region inside the visible frame v, when one of the four sides has room.
std::optional<Rect> besideRegion(const Rect& v, const Rect& r, double w, double h)
{
    const double y = clampBottomLast(r.midY() - h / 2, v.minY() + gap, v.maxY() - h - gap);
    if (v.maxX() >= r.maxX() + gap + w)
        return Rect(r.maxX() + gap, y, w, h);
    if (v.minX() <= r.minX() - gap - w)
        return Rect(r.minX() - gap - w, y, w, h);
    const double x = std::max(v.minX() + edgeInset, std::min(r.midX() - w / 2, v.maxX() - w - edgeInset));
    if (v.minY() <= r.minY() - gap - h)
        return Rect(x, r.minY() - gap - h, w, h);
    if (v.maxY() >= r.maxY() + gap + h)
        return Rect(x, r.maxY() + gap, w, h);
    return std::nullopt;
}

} // namespace

Rect borderFrame(const Rect& region)
{
    return region.insetBy(-borderOutset, -borderOutset);
}

std::optional<Rect> hudFrame(const std::vector<DisplayInfo>& displays, std::size_t screen, const Rect& region,
                             const QSizeF& panelSize)
{
    const double w = panelSize.width();
    const double h = panelSize.height();
    if (screen < displays.size()) {
        if (auto frame = besideRegion(displays[screen].visibleFrame, region, w, h))
            return frame;
    }
    // Another screen: at its right edge, centred vertically, when it holds the panel whole and
    // the panel stays clear of the region and its border.
    const Rect keepClear = borderFrame(region);
    for (std::size_t i = 0; i < displays.size(); ++i) {
        if (i == screen)
            continue;
        const Rect& v = displays[i].visibleFrame;
        if (v.width() < w + 2 * edgeInset || v.height() < h + 2 * gap)
            continue;
        const Rect frame(v.maxX() - w - edgeInset, v.midY() - h / 2, w, h);
        if (!frame.intersects(keepClear))
            return frame;
    }
    return std::nullopt;
}

Rect overRegionEdge(const Rect& v, const Rect& r, const QSizeF& panelSize)
{
    const double w = panelSize.width();
    const double h = panelSize.height();
    const double x = std::max(v.minX() + edgeInset, std::min(r.midX() - w / 2, v.maxX() - w - edgeInset));
    const double top = v.minY() + gap;
    const double bottom = v.maxY() - gap - h;
    const double coveredAtTop = top + h - r.minY();
    const double coveredAtBottom = r.maxY() - bottom;
    return Rect(x, coveredAtTop < coveredAtBottom ? top : bottom, w, h);
}

} // namespace quillora::ScrollingPanelPlacement
