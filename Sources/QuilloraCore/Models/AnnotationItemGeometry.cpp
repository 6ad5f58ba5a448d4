// The geometry members of AnnotationItem: bounding boxes, hit tests, handles, resizing, moving.
#include "Models/AnnotationItem.h"

#include "Models/AnnotationMetrics.h"
#include "Support/Numeric.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace quillora {

namespace {

// Merges several lambdas into one visitor for std::visit. The visits below have no catch-all
// branch, so a new kind in the payload does not compile until each of them handles it.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets Overloaded{...} take its template arguments from the lambdas in the braces.
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// Segments a drawn quadratic curve is flattened into for hit testing.
constexpr int kCurveSegments = 32;

Rect outset(const Rect& rect, double by)
{
    return rect.insetBy(-by, -by);
}

double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Weighs the three points by u², 2ut and t², which add up to 1. At t = 0.5 the weights are 0.25,
// 0.5 and 0.25, so (0,0), (10,20) and (20,0) give (10,10).
Point quadraticPoint(Point from, Point control, Point to, double t)
{
    const double u = 1 - t;
    return from * (u * u) + control * (2 * u * t) + to * (t * t);
}

// Distance to an arrow's shaft as drawn: the quadratic curve from the start through the control
// point to the shaft end, then straight on to the tip (the head's axis).
double distanceToCurvedArrow(Point q, const AnnotationKind::Arrow& arrow, double lineWidth)
{
    // Callers must make sure that the arrow has a control point; hitTest() handles straight arrows
    // before it gets here.
    const Point control = *arrow.controlPoint;
    const Point shaftEnd = AnnotationMetrics::arrowShaftEnd(arrow.start, arrow.end, control, lineWidth);
    // The straight piece from the shaft end to the tip supplies the first distance, and the curve
    // can then only lower it.
    double best = AnnotationItem::distanceToSegment(q, shaftEnd, arrow.end);
    Point previous = arrow.start;
    for (int i = 1; i <= kCurveSegments; ++i) {
        // The cast keeps the division from truncating to 0. The last step has t = 1 exactly, so
        // the chain of chords ends at shaftEnd, where the straight piece begins.
        const Point next = quadraticPoint(arrow.start, control, shaftEnd, double(i) / kCurveSegments);
        best = std::min(best, AnnotationItem::distanceToSegment(q, previous, next));
        previous = next;
    }
    return best;
}

// Distance from q to a rounded rectangle centred on c (negative inside).
double distanceToRoundedBox(Point q, Point c, double halfWidth, double halfHeight, double radius)
{
    // Measures to the box shrunk by the radius, then takes the radius off again. With half sides
    // 20 and 10, radius 10 and q 25 to the right of c, dx is 25 - 10 = 15 and the result 5. Within
    // the shrunken box the result is -radius throughout, so it suits a comparison with a tolerance
    // but does not tell how deep q lies.
    const double dx = std::max(std::abs(q.x - c.x) - (halfWidth - radius), 0.0);
    const double dy = std::max(std::abs(q.y - c.y) - (halfHeight - radius), 0.0);
    return std::hypot(dx, dy) - radius;
}

// Tries the circle of the nominal diameter, then the badge shape, then the line to the anchor. The
// label should be the one drawn, since the badge size depends on it.
bool hitsPin(Point q, double t, const AnnotationKind::NumberedPin& pin, const NumberingOptions& options,
             const std::optional<QString>& label)
{
    const double radius = options.resolvedDiameter() / 2;
    if (distance(q, pin.position) <= radius + t)
        return true;
    // A wide label widens the badge beyond the circle of its diameter: the drawn shape counts too.
    const Size badge = AnnotationMetrics::pinBadgeSize(label, options);
    const double halfWidth = badge.width / 2;
    const double halfHeight = badge.height / 2;
    // Half the height rounds the short ends fully: a badge of 40 by 24 gets corners of 12. A
    // rounded square of that size gets min(8, 12) = 8, and the cap at halfHeight keeps the corners
    // of a low badge from overlapping.
    double corner = halfHeight;
    if (options.badgeShape == PinBadgeShape::circle)
        corner = halfWidth;
    else if (options.badgeShape == PinBadgeShape::roundedSquare)
        corner = std::min(8.0, halfHeight);
    if (distanceToRoundedBox(q, pin.position, halfWidth, halfHeight, corner) <= t)
        return true;
    // The anchor is tested first, as it may be missing and is dereferenced in the second half.
    return pin.anchorPoint && AnnotationItem::distanceToSegment(q, pin.position, *pin.anchorPoint) <= t;
}

// An unfilled rectangle is hit only in a band along its outline, t to either side. For a 100 by
// 100 rectangle at the origin and t = 5 the band runs from -5 to 105 with a hole from 5 to 95, so
// (3,50) hits and (50,50) does not.
bool hitsRectangle(Point q, double t, const Rect& rect, bool filled)
{
    const Rect standard = rect.standardized();
    if (!outset(standard, t).contains(q))
        return false;
    if (filled)
        return true;
    const Rect inner = standard.insetBy(t, t);
    // When the inset leaves no interior, as with a width of 8 and t = 5, there is no hole and the
    // whole rectangle counts.
    return inner.isEmpty() || !inner.contains(q);
}

bool hitsEllipse(Point q, double t, const Rect& rect, bool filled)
{
    const Rect standard = rect.standardized();
    // The widened bounding box limits every hit. For a filled ellipse it is the whole test, so the
    // corners of the box count as well.
    if (!outset(standard, t).contains(q))
        return false;
    if (filled)
        return true;
    // Half axes of at least 1 keep the divisions below finite when the ellipse is flat or has no
    // size.
    const double a = std::max(standard.size.width / 2, 1.0);
    const double b = std::max(standard.size.height / 2, 1.0);
    const double u = (q.x - standard.midX()) / a;
    const double v = (q.y - standard.midY()) / b;
    // In these scaled coordinates the outline lies at 1 from the centre, and the tolerance is a
    // share of that. For 200 by 100 and t = 5 it is max(5 / 50, 0.18) = 0.18, so along the x axis
    // hits start 82 from the centre and end at 105, where the box test cuts them off.
    return std::abs(std::sqrt(u * u + v * v) - 1) <= std::max(t / std::min(a, b), 0.18);
}

bool hitsFreehand(Point q, double t, const AnnotationKind::Freehand& stroke, double w)
{
    if (stroke.points.isEmpty())
        return false;
    // A single point forms no segment, so the loop below would never find it.
    if (stroke.points.size() == 1)
        return distance(q, stroke.points.front()) <= t;
    // Wide strokes get a wider reach. With t = 5, a highlighter of width 10 reaches 20 and a pen
    // of width 3 reaches 7.
    const double tolerance = stroke.isHighlighter ? std::max(t, 2 * w) : std::max(t, w + 4);
    for (qsizetype i = 1; i < stroke.points.size(); ++i)
        if (AnnotationItem::distanceToSegment(q, stroke.points.at(i - 1), stroke.points.at(i)) <= tolerance)
            return true;
    return false;
}

// Standardizing first makes the names match what is seen, even for a rectangle stored with a
// negative width or height. The order matters too: on a tiny rectangle, where several handles are
// within reach, hitTestHandle() picks the earliest.
QList<AnnotationHandlePosition> rectHandles(const Rect& rect)
{
    const Rect r = rect.standardized();
    return {
        {AnnotationHandle::topLeft, {r.minX(), r.minY()}},     {AnnotationHandle::top, {r.midX(), r.minY()}},
        {AnnotationHandle::topRight, {r.maxX(), r.minY()}},    {AnnotationHandle::right, {r.maxX(), r.midY()}},
        {AnnotationHandle::bottomRight, {r.maxX(), r.maxY()}}, {AnnotationHandle::bottom, {r.midX(), r.maxY()}},
        {AnnotationHandle::bottomLeft, {r.minX(), r.maxY()}},  {AnnotationHandle::left, {r.minX(), r.midY()}},
    };
}

// Moves the edges that the handle drags, each stopping minSize short of the opposite edge.
Rect updatedRect(const Rect& rect, AnnotationHandle handle, Point p, double m)
{
    // The comparisons below need minX <= maxX and minY <= maxY, which a rectangle with a negative
    // size would not give.
    const Rect r = rect.standardized();
    double minX = r.minX(), maxX = r.maxX(), minY = r.minY(), maxY = r.maxY();
    const bool movesLeft = handle == AnnotationHandle::topLeft || handle == AnnotationHandle::bottomLeft
                           || handle == AnnotationHandle::left;
    const bool movesRight = handle == AnnotationHandle::topRight || handle == AnnotationHandle::bottomRight
                            || handle == AnnotationHandle::right;
    const bool movesTop =
        handle == AnnotationHandle::topLeft || handle == AnnotationHandle::topRight || handle == AnnotationHandle::top;
    const bool movesBottom = handle == AnnotationHandle::bottomLeft || handle == AnnotationHandle::bottomRight
                             || handle == AnnotationHandle::bottom;
    // A dragged edge stops before the opposite one, so the rectangle cannot flip over. With edges
    // at 10 and 50 and m = 10, a drag of the left edge to 45 gives min(45, 40) = 40.
    if (movesLeft)
        minX = std::min(p.x, maxX - m);
    if (movesRight)
        maxX = std::max(p.x, minX + m);
    if (movesTop)
        minY = std::min(p.y, maxY - m);
    if (movesBottom)
        maxY = std::max(p.y, minY + m);
    // The outer maximum also lifts a side that was not dragged. With m = 10, a rectangle 4 high
    // becomes 10 high when its right edge is dragged, growing downwards because minY stays.
    return Rect(minX, minY, std::max(maxX - minX, m), std::max(maxY - minY, m));
}

// Corner drags keep the aspect ratio with the opposite corner fixed; the height follows the width.
Rect updatedOverlayRect(const Rect& rect, AnnotationHandle handle, Point p, double m)
{
    // The original rectangle gives the aspect ratio and the fixed corner, while the updated one
    // gives only the dragged width.
    const Rect s = rect.standardized();
    const Rect u = updatedRect(rect, handle, p, m);
    const bool left = handle == AnnotationHandle::topLeft || handle == AnnotationHandle::bottomLeft;
    const bool top = handle == AnnotationHandle::topLeft || handle == AnnotationHandle::topRight;
    const bool corner = left || top || handle == AnnotationHandle::bottomRight;
    // Edge handles stretch one direction freely, so they do change the aspect ratio.
    if (!corner)
        return u;
    // A height of 1 or less gives no usable ratio, so such an overlay is resized as a square.
    const double aspect = s.size.height > 1 ? s.size.width / s.size.height : 1;
    const double width = std::max(u.size.width, m);
    // A 200 by 100 overlay at the origin, dragged by its bottom right corner to (300,120), gets
    // width 300 and height 300 / 2 = 150; the pointer's y is not used. The floor of 0.05 holds the
    // height to 20 times the width. Where the minimum m takes over, the ratio is given up: width
    // 30 at aspect 5 would give 6, but m = 20 makes it 20.
    const double height = std::max(width / std::max(aspect, 0.05), m);
    // The position is worked out from the fixed corner after the size is final. Dragging the top
    // left corner of that overlay to x = 100 gives 100 by 50 at (100,50), with the bottom right
    // corner still at (200,100).
    const double x = left ? s.maxX() - width : s.minX();
    const double y = top ? s.maxY() - height : s.minY();
    return Rect(x, y, width, height);
}

} // namespace

// The margins depend on the kind and mostly on the line width, with a floor so that thin marks
// keep a usable box. hitTest() uses this box for text, redactions, spotlights and image overlays,
// so a change here also moves where those can be clicked.
Rect AnnotationItem::boundingBox(const NumberingOptions& numberingOptions, const std::optional<QString>& pinLabel) const
{
    const double w = style.lineWidth;
    return std::visit(
        Overloaded{
            [&](const AnnotationKind::Arrow& k) {
                // A quadratic curve stays within the triangle of its three points, so adding the
                // control point covers the bend. The box may be larger than the curve itself.
                QList<Point> points{k.start, k.end};
                if (k.controlPoint)
                    points.append(*k.controlPoint);
                // The margin leaves room for the head, which is wider than the shaft: a width of 4
                // gives max(8, 12) = 12.
                return outset(rectContaining(points), std::max(2 * w, 12.0));
            },
            [&](const AnnotationKind::Rectangle& k) { return outset(k.rect.standardized(), w); },
            [&](const AnnotationKind::Ellipse& k) { return outset(k.rect.standardized(), w); },
            [&](const AnnotationKind::Line& k) {
                return outset(rectContaining({k.start, k.end}), std::max(w, 8.0));
            },
            [&](const AnnotationKind::Text& k) {
                // The padding is larger when a background is drawn around the text.
                const double p = style.hasBackground ? 8 : 2;
                const Size text = AnnotationMetrics::textSize(AnnotationMetrics::displayedText(k.content),
                                                              AnnotationMetrics::textFont(style.fontSize));
                // The box starts p above and to the left of the origin. The floors keep short or
                // empty text reachable: text of 10 by 14 without a background would give 14 by 18
                // and gets 40 by 24.
                return Rect(k.origin.x - p, k.origin.y - p, std::max(text.width + 2 * p, 40.0),
                            std::max(text.height + 2 * p, 24.0));
            },
            [&](const AnnotationKind::Freehand& k) {
                // A stroke without points has no place, so it returns before the margin could turn
                // the zero rectangle into a visible area at the origin.
                if (k.points.isEmpty())
                    return Rect();
                // A highlighter of width 10 gets a margin of 22, a pen of width 3 the floor of 6.
                return outset(rectContaining(k.points), k.isHighlighter ? std::max(2.2 * w, 10.0) : std::max(w, 6.0));
            },
            [&](const AnnotationKind::Redact& k) { return k.rect.standardized(); },
            [&](const AnnotationKind::Spotlight& k) { return k.rect.standardized(); },
            [&](const AnnotationKind::Magnifier& k) {
                return Rect(k.center.x - k.radius, k.center.y - k.radius, 2 * k.radius, 2 * k.radius);
            },
            [&](const AnnotationKind::ImageOverlay& k) { return k.rect.standardized(); },
            [&](const AnnotationKind::NumberedPin& k) {
                // The badge as drawn (wider than its diameter under a wide label), 4 points around.
                const Size badge = AnnotationMetrics::pinBadgeSize(pinLabel, numberingOptions);
                // A badge of 24 by 24 at (50,50) gives Rect(34, 34, 32, 32).
                Rect box(k.position.x - badge.width / 2 - 4, k.position.y - badge.height / 2 - 4, badge.width + 8,
                         badge.height + 8);
                // Adds a square of 12 points centred on the anchor. The joined box also covers the
                // line between badge and anchor, as both of its ends lie inside.
                if (k.anchorPoint)
                    box = box.united(Rect(k.anchorPoint->x - 6, k.anchorPoint->y - 6, 12, 12));
                return box;
            },
        },
        kind.payload);
}

// Thin kinds are measured by distance to the drawn line, outlined shapes by a band along the edge,
// and solid ones by their area. Pass the same options and label as for drawing, or a pin's
// clickable area will differ from its badge.
bool AnnotationItem::hitTest(Point point, double tolerance, const NumberingOptions& numberingOptions,
                             const std::optional<QString>& pinLabel) const
{
    const double t = tolerance;
    const double w = style.lineWidth;
    // A lambda, so that the box, which for text means measuring the string, is worked out only for
    // the kinds that use it. These kinds get half the tolerance, as their area is already easy to
    // hit.
    const auto byBoundingBox = [&] { return outset(boundingBox(numberingOptions, pinLabel), t / 2).contains(point); };
    return std::visit(
        Overloaded{
            [&](const AnnotationKind::Arrow& k) {
                // The reach grows with the stroke: with t = 5, a width of 3 gives 9.
                const double reach = std::max(t, w + 6);
                if (!k.controlPoint)
                    return distanceToSegment(point, k.start, k.end) <= reach;
                return distanceToCurvedArrow(point, k, w) <= reach;
            },
            [&](const AnnotationKind::Rectangle& k) { return hitsRectangle(point, t, k.rect, style.filled); },
            [&](const AnnotationKind::Ellipse& k) { return hitsEllipse(point, t, k.rect, style.filled); },
            [&](const AnnotationKind::Line& k) {
                return distanceToSegment(point, k.start, k.end) <= std::max(t, w + 4);
            },
            [&](const AnnotationKind::Text&) { return byBoundingBox(); },
            [&](const AnnotationKind::Freehand& k) { return hitsFreehand(point, t, k, w); },
            [&](const AnnotationKind::Redact&) { return byBoundingBox(); },
            [&](const AnnotationKind::Spotlight&) { return byBoundingBox(); },
            [&](const AnnotationKind::Magnifier& k) { return distance(point, k.center) <= k.radius + t / 2; },
            [&](const AnnotationKind::ImageOverlay&) { return byBoundingBox(); },
            [&](const AnnotationKind::NumberedPin& k) { return hitsPin(point, t, k, numberingOptions, pinLabel); },
        },
        kind.payload);
}

// Text, freehand strokes and pins without an anchor return an empty list, so hitTestHandle() finds
// nothing on them. The handles listed for a kind should match those that resized() acts on.
QList<AnnotationHandlePosition> AnnotationItem::resizeHandlePositions() const
{
    return std::visit(Overloaded{
                          [](const AnnotationKind::Arrow& k) {
                              // A straight arrow shows its control handle at the midpoint, so
                              // (0,0) to (10,20) puts it at (5,10). Dragging it makes resized()
                              // store a control point, which turns the arrow into a curve.
                              const Point control =
                                  k.controlPoint.value_or(Point((k.start.x + k.end.x) / 2, (k.start.y + k.end.y) / 2));
                              return QList<AnnotationHandlePosition>{{AnnotationHandle::startPoint, k.start},
                                                                     {AnnotationHandle::endPoint, k.end},
                                                                     {AnnotationHandle::arrowControlPoint, control}};
                          },
                          [](const AnnotationKind::Rectangle& k) { return rectHandles(k.rect); },
                          [](const AnnotationKind::Ellipse& k) { return rectHandles(k.rect); },
                          [](const AnnotationKind::Line& k) {
                              return QList<AnnotationHandlePosition>{{AnnotationHandle::startPoint, k.start},
                                                                     {AnnotationHandle::endPoint, k.end}};
                          },
                          [](const AnnotationKind::Text&) { return QList<AnnotationHandlePosition>{}; },
                          [](const AnnotationKind::Freehand&) { return QList<AnnotationHandlePosition>{}; },
                          [](const AnnotationKind::Redact& k) { return rectHandles(k.rect); },
                          [](const AnnotationKind::Spotlight& k) { return rectHandles(k.rect); },
                          [](const AnnotationKind::Magnifier& k) {
                              // The handle sits on the right edge of the circle, one radius from
                              // the centre, which is the distance that resized() measures back.
                              return QList<AnnotationHandlePosition>{
                                  {AnnotationHandle::magnifierRadius, Point(k.center.x + k.radius, k.center.y)}};
                          },
                          [](const AnnotationKind::ImageOverlay& k) { return rectHandles(k.rect); },
                          [](const AnnotationKind::NumberedPin& k) {
                              if (!k.anchorPoint)
                                  return QList<AnnotationHandlePosition>{};
                              return QList<AnnotationHandlePosition>{{AnnotationHandle::pinAnchor, *k.anchorPoint}};
                          },
                      },
                      kind.payload);
}

std::optional<AnnotationHandle> AnnotationItem::hitTestHandle(Point point, double tolerance) const
{
    // Returns the first handle within reach, not the nearest, so the order of the list decides
    // between overlapping handles.
    for (const AnnotationHandlePosition& entry : resizeHandlePositions())
        if (distance(point, entry.point) <= tolerance)
            return entry.handle;
    return std::nullopt;
}

// The visit changes the copy's payload in place, so id, style and creation date carry over. Lines,
// arrows, magnifiers and pins ignore a handle that is not theirs. The rectangle kinds still pass
// through updatedRect(), which standardizes them and applies minSize even when no edge moves.
AnnotationItem AnnotationItem::resized(AnnotationHandle handle, Point to, double minSize) const
{
    AnnotationItem copy = *this;
    std::visit(Overloaded{
                   [&](AnnotationKind::Arrow& k) {
                       // The ends of an arrow or a line are not held to minSize and may meet;
                       // distanceToSegment() copes with a segment of zero length.
                       if (handle == AnnotationHandle::startPoint)
                           k.start = to;
                       else if (handle == AnnotationHandle::endPoint)
                           k.end = to;
                       else if (handle == AnnotationHandle::arrowControlPoint)
                           k.controlPoint = to;
                   },
                   [&](AnnotationKind::Rectangle& k) { k.rect = updatedRect(k.rect, handle, to, minSize); },
                   [&](AnnotationKind::Ellipse& k) { k.rect = updatedRect(k.rect, handle, to, minSize); },
                   [&](AnnotationKind::Line& k) {
                       if (handle == AnnotationHandle::startPoint)
                           k.start = to;
                       else if (handle == AnnotationHandle::endPoint)
                           k.end = to;
                   },
                   [](AnnotationKind::Text&) {},
                   [](AnnotationKind::Freehand&) {},
                   [&](AnnotationKind::Redact& k) { k.rect = updatedRect(k.rect, handle, to, minSize); },
                   [&](AnnotationKind::Spotlight& k) { k.rect = updatedRect(k.rect, handle, to, minSize); },
                   [&](AnnotationKind::Magnifier& k) {
                       // Only the distance from the centre counts, so the handle may be dragged in
                       // any direction. The radius stays between 24 and 260: a drag to 10 from the
                       // centre gives 24.
                       if (handle == AnnotationHandle::magnifierRadius)
                           k.radius = Numeric::clamp(distance(k.center, to), 24, 260);
                   },
                   [&](AnnotationKind::ImageOverlay& k) { k.rect = updatedOverlayRect(k.rect, handle, to, minSize); },
                   [&](AnnotationKind::NumberedPin& k) {
                       // Also gives an anchor to a pin that had none, although
                       // resizeHandlePositions() offers this handle only when one exists.
                       if (handle == AnnotationHandle::pinAnchor)
                           k.anchorPoint = to;
                   },
               },
               copy.kind.payload);
    return copy;
}

// Every stored point of an item must move by the same vector, or its shape would change. A new
// kind with several points has to shift them all here.
AnnotationItem AnnotationItem::translated(Point by) const
{
    AnnotationItem copy = *this;
    // Shifts only the origin, so a rectangle stored with a negative size keeps it.
    const auto move = [&](Rect& rect) { rect.origin = rect.origin + by; };
    std::visit(Overloaded{
                   [&](AnnotationKind::Arrow& k) {
                       k.start = k.start + by;
                       k.end = k.end + by;
                       // A straight arrow must stay without a control point, so only an existing
                       // one is moved. Left behind, it would bend the curve differently.
                       if (k.controlPoint)
                           k.controlPoint = *k.controlPoint + by;
                   },
                   [&](AnnotationKind::Rectangle& k) { move(k.rect); },
                   [&](AnnotationKind::Ellipse& k) { move(k.rect); },
                   [&](AnnotationKind::Line& k) {
                       k.start = k.start + by;
                       k.end = k.end + by;
                   },
                   [&](AnnotationKind::Text& k) { k.origin = k.origin + by; },
                   [&](AnnotationKind::Freehand& k) {
                       for (Point& p : k.points)
                           p = p + by;
                   },
                   [&](AnnotationKind::Redact& k) { move(k.rect); },
                   [&](AnnotationKind::Spotlight& k) { move(k.rect); },
                   [&](AnnotationKind::Magnifier& k) { k.center = k.center + by; },
                   [&](AnnotationKind::ImageOverlay& k) { move(k.rect); },
                   [&](AnnotationKind::NumberedPin& k) {
                       k.position = k.position + by;
                       // The anchor travels with the badge, which keeps the length and direction
                       // of the line between them. To move the anchor alone, use resized() with
                       // pinAnchor.
                       if (k.anchorPoint)
                           k.anchorPoint = *k.anchorPoint + by;
                   },
               },
               copy.kind.payload);
    return copy;
}

} // namespace quillora
