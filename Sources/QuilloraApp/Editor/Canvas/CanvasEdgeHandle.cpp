/*
 * Holds the geometry of the eight handles: which edges each one moves, where it sits, which one a
 * point hits and which cursor it shows. The four edge predicates are the base the other functions
 * build on, so a corner is a handle that moves one edge in each direction. Hit testing tries the
 * handles' boxes first and a thin band along the outline second.
 */
#include "Editor/Canvas/CanvasEdgeHandle.h"

#include <cmath>

namespace quillora {

bool movesLeftEdge(CanvasEdgeHandle h)
{
    return h == CanvasEdgeHandle::left || h == CanvasEdgeHandle::topLeft || h == CanvasEdgeHandle::bottomLeft;
}

bool movesRightEdge(CanvasEdgeHandle h)
{
    return h == CanvasEdgeHandle::right || h == CanvasEdgeHandle::topRight || h == CanvasEdgeHandle::bottomRight;
}

bool movesTopEdge(CanvasEdgeHandle h)
{
    return h == CanvasEdgeHandle::top || h == CanvasEdgeHandle::topLeft || h == CanvasEdgeHandle::topRight;
}

bool movesBottomEdge(CanvasEdgeHandle h)
{
    return h == CanvasEdgeHandle::bottom || h == CanvasEdgeHandle::bottomLeft || h == CanvasEdgeHandle::bottomRight;
}

bool isCorner(CanvasEdgeHandle h)
{
    return (movesLeftEdge(h) || movesRightEdge(h)) && (movesTopEdge(h) || movesBottomEdge(h));
}

Point handlePoint(CanvasEdgeHandle h, const Rect& r)
{
    // A handle that moves neither edge of an axis sits at that axis's middle, so top lands on
    // (midX, minY).
    const double x = movesLeftEdge(h) ? r.minX() : movesRightEdge(h) ? r.maxX() : r.midX();
    const double y = movesTopEdge(h) ? r.minY() : movesBottomEdge(h) ? r.maxY() : r.midY();
    return {x, y};
}

std::optional<CanvasEdgeHandle> hitTestEdgeHandle(Point p, const Rect& r, const CanvasEdgeHandles::HandleBoxes& boxes)
{
    using enum CanvasEdgeHandle;
    // On a small rectangle the boxes overlap, and the first match wins; listing the corners first
    // keeps them reachable.
    static constexpr std::array<CanvasEdgeHandle, 8> order = {topLeft, topRight, bottomLeft, bottomRight,
                                                              top,     bottom,   left,       right};
    for (CanvasEdgeHandle h : order) {
        const Point c = handlePoint(h, r);
        double w = boxes.corner;
        double hgt = boxes.corner;
        if (h == top || h == bottom) {
            w = boxes.edgeLength;
            hgt = boxes.edgeThickness;
        } else if (h == left || h == right) {
            w = boxes.edgeThickness;
            hgt = boxes.edgeLength;
        }
        if (Rect(c.x - w / 2, c.y - hgt / 2, w, hgt).contains(p))
            return h;
    }
    const double b = CanvasEdgeHandles::band;
    const Rect outer = r.insetBy(-b, -b);
    const Rect inner = r.insetBy(b, b);
    // What is left is a ring reaching 7 to either side of the outline. A rectangle too small to
    // have an inner part excludes nothing, so its whole area counts.
    if (!outer.contains(p) || (!inner.isNull() && inner.contains(p)))
        return std::nullopt;
    const bool nearLeft = std::abs(p.x - r.minX()) <= b;
    const bool nearRight = std::abs(p.x - r.maxX()) <= b;
    const bool nearTop = std::abs(p.y - r.minY()) <= b;
    const bool nearBottom = std::abs(p.y - r.maxY()) <= b;
    // Corners come before plain edges, as a point near a corner is near two edges. On a very
    // narrow rectangle both sides can be near, and then top and left win over bottom and right.
    if (nearTop && nearLeft)
        return topLeft;
    if (nearTop && nearRight)
        return topRight;
    if (nearBottom && nearLeft)
        return bottomLeft;
    if (nearBottom && nearRight)
        return bottomRight;
    if (nearTop)
        return top;
    if (nearBottom)
        return bottom;
    if (nearLeft)
        return left;
    if (nearRight)
        return right;
    return std::nullopt;
}

Qt::CursorShape cursorFor(CanvasEdgeHandle h)
{
    // Corners must be sorted out first, since the line below gives whatever is not top or bottom
    // the horizontal cursor.
    if (isCorner(h))
        return Qt::CrossCursor;
    return h == CanvasEdgeHandle::top || h == CanvasEdgeHandle::bottom ? Qt::SizeVerCursor : Qt::SizeHorCursor;
}

} // namespace quillora
