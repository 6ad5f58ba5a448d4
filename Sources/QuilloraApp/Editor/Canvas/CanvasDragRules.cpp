/*
 * Computes the rectangles that result from dragging the crop or the canvas frame, keeping no state
 * between calls. Callers pass the rectangle as it stood at the press, so each result is worked out
 * afresh from the start and not added to the last one. Crop drags take image points directly; a
 * frame drag converts view travel first, then splits the new frame into margins and a crop.
 */
#include "Editor/Canvas/CanvasDragRules.h"

#include "Support/Numeric.h"

#include <algorithm>
#include <cmath>

namespace quillora::CanvasDragRules {

namespace {

double clampInto(double v, double lo, double hi)
{
    return std::max(lo, std::min(v, hi));
}

} // namespace

Rect resizedCrop(const Rect& s, CanvasEdgeHandle h, Point p, const Rect& c)
{
    const double px = clampInto(p.x, c.minX(), c.maxX());
    const double py = clampInto(p.y, c.minY(), c.maxY());
    // A dragged edge stops 16 short of the opposite one, which stays put: with a crop from 100 to
    // 200, pulling the left edge to 195 gives min(184, 195) = 184.
    const double left = movesLeftEdge(h) ? std::min(s.maxX() - minCropSide, px) : s.minX();
    const double top = movesTopEdge(h) ? std::min(s.maxY() - minCropSide, py) : s.minY();
    const double right = movesRightEdge(h) ? std::max(px, s.minX() + minCropSide) : s.maxX();
    const double bottom = movesBottomEdge(h) ? std::max(py, s.minY() + minCropSide) : s.maxY();
    return Rect(left, top, std::max(right - left, minCropSide), std::max(bottom - top, minCropSide));
}

Rect movedCrop(const Rect& s, Point start, Point p, const Rect& c)
{
    // The size is kept and the position is held back: on a canvas 0 to 500, a crop 100 wide at 350
    // moved by 80 stops at 400. The lower bound is applied last, so a crop wider than the canvas
    // sits at its left edge.
    const double x = std::max(c.minX(), std::min(s.minX() + (p.x - start.x), c.maxX() - s.width()));
    const double y = std::max(c.minY(), std::min(s.minY() + (p.y - start.y), c.maxY() - s.height()));
    return Rect(x, y, s.width(), s.height());
}

Rect newCrop(Point start, Point p, const Rect& c)
{
    const Point a(clampInto(start.x, c.minX(), c.maxX()), clampInto(start.y, c.minY(), c.maxY()));
    const Point b(clampInto(p.x, c.minX(), c.maxX()), clampInto(p.y, c.minY(), c.maxY()));
    return Rect::fromPoints(a, b);
}

FrameDragResult frameDrag(const Rect& S, CanvasEdgeHandle h, Point delta, double scale, Size image,
                          CanvasExpansionFill fill)
{
    // The floor keeps the division finite. A travel of 30 at scale 0.5 becomes 60 image points.
    const double s = std::max(scale, 0.1);
    const double dx = delta.x / s;
    const double dy = delta.y / s;
    const double W = image.width;
    const double H = image.height;
    // Positions not caught by the image's edge land on whole points: against edge 0, 5.4 gives 0
    // and -7.6 gives -8.
    const auto snapped = [](double v, double edge) {
        return std::abs(v - edge) < frameSnap ? edge : Numeric::roundHalfAwayFromZero(v);
    };
    double left = S.minX();
    double right = S.maxX();
    double top = S.minY();
    double bottom = S.maxY();
    if (movesLeftEdge(h))
        left = std::max(std::min(snapped(S.minX() + dx, 0), S.maxX() - minFrameSide), -maxMargin);
    if (movesRightEdge(h))
        right = std::min(std::max(snapped(S.maxX() + dx, W), S.minX() + minFrameSide), W + maxMargin);
    if (movesTopEdge(h))
        top = std::max(std::min(snapped(S.minY() + dy, 0), S.maxY() - minFrameSide), -maxMargin);
    if (movesBottomEdge(h))
        bottom = std::min(std::max(snapped(S.maxY() + dy, H), S.minY() + minFrameSide), H + maxMargin);

    FrameDragResult result;
    result.frame = Rect(left, top, std::max(right - left, minFrameSide), std::max(bottom - top, minFrameSide));
    const Rect& F = result.frame;
    const auto margin = [](double v) { return std::max(Numeric::roundHalfAwayFromZero(v), 0.0); };
    // An edge inside the image gives a negative value and so no margin; a left edge at -40 gives a
    // left margin of 40.
    result.expansion =
        CanvasExpansion(margin(-F.minY()), margin(-F.minX()), margin(F.maxY() - H), margin(F.maxX() - W), fill);
    const Rect E = result.expansion.expandedRect(image);
    // Half a point of slack keeps the rounding of the margins from passing for a crop.
    const bool inside = F.minX() > E.minX() + 0.5 || F.minY() > E.minY() + 0.5 || F.maxX() < E.maxX() - 0.5
                        || F.maxY() < E.maxY() - 0.5;
    if (inside)
        result.cropRect = F;
    return result;
}

} // namespace quillora::CanvasDragRules
