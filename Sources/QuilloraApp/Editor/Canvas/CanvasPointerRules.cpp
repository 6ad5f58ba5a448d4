/*
 * Turns presses and drags on the canvas into decisions: which item a press may move, what draft a
 * drag produces and whether that draft is kept. Nothing is stored between calls, so the caller
 * passes the tool, points and defaults each time. A shape drag goes through constrainedEnd before
 * buildDraftShape makes the item, and isDraftKept then judges the result by its kind. Points are
 * in image space, while the drag distance given to isDraftKept is in view points.
 */
#include "Editor/Canvas/CanvasPointerRules.h"

#include "Support/Numeric.h"

#include <algorithm>
#include <cmath>

namespace quillora::CanvasPointerRules {

bool isShapeTool(AnnotationTool tool)
{
    switch (tool) {
    case AnnotationTool::arrow:
    case AnnotationTool::rectangle:
    case AnnotationTool::ellipse:
    case AnnotationTool::line:
    case AnnotationTool::redact:
    case AnnotationTool::spotlight:
    case AnnotationTool::magnifier: return true;
    default: return false;
    }
}

bool isFreehandTool(AnnotationTool tool)
{
    return tool == AnnotationTool::highlighter || tool == AnnotationTool::pen;
}

namespace {

// The tool that makes items of this kind, for the kinds a tool can grab directly.
std::optional<AnnotationTool> toolOfKind(AnnotationKind::Case kind)
{
    using C = AnnotationKind::Case;
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added kind here.
    switch (kind) {
    case C::arrow: return AnnotationTool::arrow;
    case C::rectangle: return AnnotationTool::rectangle;
    case C::ellipse: return AnnotationTool::ellipse;
    case C::line: return AnnotationTool::line;
    case C::text: return AnnotationTool::text;
    case C::redact: return AnnotationTool::redact;
    case C::spotlight: return AnnotationTool::spotlight;
    case C::magnifier: return AnnotationTool::magnifier;
    case C::numberedPin: return AnnotationTool::numberedPin;
    case C::freehand:
    case C::imageOverlay: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

bool canDirectMove(const AnnotationItem& item, AnnotationTool tool, const std::optional<QUuid>& selectedID)
{
    if (tool == AnnotationTool::select)
        return true;
    // The selected item can be moved under a foreign tool too, such as a selected ellipse while
    // the arrow tool is active. Freehand tools and crop are left out because their presses start a
    // stroke or a crop gesture.
    if (selectedID && *selectedID == item.id)
        return !isFreehandTool(tool) && tool != AnnotationTool::crop;
    // An empty optional equals no tool, so unselected freehand strokes and image overlays move
    // only with the select tool.
    return toolOfKind(item.kind.kindCase()) == tool;
}

Point constrainedEnd(AnnotationTool tool, Point s, Point e, bool shiftHeld)
{
    if (!shiftHeld)
        return e;
    const double dx = e.x - s.x;
    const double dy = e.y - s.y;
    if (tool == AnnotationTool::rectangle || tool == AnnotationTool::ellipse) {
        // The longer side wins and each axis keeps its own direction: a drag of (30, -50) becomes
        // (50, -50).
        const double side = std::max(std::abs(dx), std::abs(dy));
        return {s.x + (dx < 0 ? -side : side), s.y + (dy < 0 ? -side : side)};
    }
    if (tool == AnnotationTool::arrow || tool == AnnotationTool::line) {
        // An eighth of a turn in radians. A drag of (100, 30) is about 0.37 steps, which rounds to
        // 0, so the line turns horizontal but keeps its length of about 104.4.
        constexpr double step = 0.7853981633974483;
        const double angle = std::round(std::atan2(dy, dx) / step) * step;
        const double length = std::hypot(dx, dy);
        return {s.x + length * std::cos(angle), s.y + length * std::sin(angle)};
    }
    return e;
}

AnnotationItem buildDraftShape(AnnotationTool tool, Point s, Point e, bool shiftHeld, const DraftDefaults& d)
{
    // Replaces the end point before anything is built from it, so the rectangle and the line ends
    // agree on the constrained shape.
    e = constrainedEnd(tool, s, e, shiftHeld);
    const Rect r = Rect::fromPoints(s, e);
    switch (tool) {
    case AnnotationTool::arrow: return AnnotationItem(AnnotationKind::Arrow{s, e, std::nullopt}, d.style);
    case AnnotationTool::rectangle: return AnnotationItem(AnnotationKind::Rectangle{r, rectangleCornerRadius}, d.style);
    case AnnotationTool::ellipse: return AnnotationItem(AnnotationKind::Ellipse{r}, d.style);
    case AnnotationTool::redact: return AnnotationItem(AnnotationKind::Redact{r, d.redactMode}, d.style);
    case AnnotationTool::spotlight:
        return AnnotationItem(AnnotationKind::Spotlight{r, d.spotlightIsEllipse, d.spotlightDimOpacity}, d.style);
    case AnnotationTool::magnifier: {
        // The press point is the centre and the drag length the radius, held between 36 and 220: a
        // drag of 10 still gives 36.
        const double radius = Numeric::clamp(std::hypot(e.x - s.x, e.y - s.y), minMagnifierRadius, maxMagnifierRadius);
        return AnnotationItem(AnnotationKind::Magnifier{s, radius, d.magnifierZoom, std::nullopt}, d.style);
    }
    // Besides the line tool, any tool that isShapeTool rejects would land here and yield a line,
    // so check the tool first.
    default: return AnnotationItem(AnnotationKind::Line{s, e}, d.style);
    }
}

AnnotationItem buildDraftPin(Point press, Point p, const Rect& canvas, const AnnotationStyle& style)
{
    const auto onCanvas = [&](Point q) {
        return Point(Numeric::clamp(q.x, canvas.minX(), canvas.maxX()),
                     Numeric::clamp(q.y, canvas.minY(), canvas.maxY()));
    };
    // Both points are clamped before the distance is measured. With a canvas ending at x = 100, a
    // level drag from 130 to 110 puts both at 100, so there is no tail.
    press = onCanvas(press);
    p = onCanvas(p);
    const bool tail = std::hypot(p.x - press.x, p.y - press.y) > pinTailDistance;
    return AnnotationItem(AnnotationKind::NumberedPin{p, tail ? std::optional<Point>(press) : std::nullopt, QString()},
                          style);
}

double polylineLength(const QList<Point>& points)
{
    double total = 0;
    for (qsizetype i = 1; i < points.size(); ++i)
        total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    return total;
}

bool isDraftKept(const AnnotationItem& draft, double maxDragViewDistance)
{
    const auto& k = draft.kind;
    if (const auto* a = k.as<AnnotationKind::Arrow>())
        return std::hypot(a->end.x - a->start.x, a->end.y - a->start.y) >= clickDistance;
    if (const auto* l = k.as<AnnotationKind::Line>())
        return std::hypot(l->end.x - l->start.x, l->end.y - l->start.y) >= clickDistance;
    // Either measure is enough. Zoomed in, a stroke can cover 6 view points but few image points;
    // a tight scribble can stay near its start yet add up to 6 image points of length.
    if (const auto* f = k.as<AnnotationKind::Freehand>())
        return f->points.size() >= 2
               && (maxDragViewDistance >= clickDistance || polylineLength(f->points) >= clickDistance);
    // A click alone places these, so no minimum size applies.
    if (k.is<AnnotationKind::Text>() || k.is<AnnotationKind::NumberedPin>())
        return true;
    if (const auto* m = k.as<AnnotationKind::Magnifier>())
        return m->radius >= 18;
    Rect r;
    if (const auto* x = k.as<AnnotationKind::Rectangle>())
        r = x->rect;
    else if (const auto* x = k.as<AnnotationKind::Ellipse>())
        r = x->rect;
    else if (const auto* x = k.as<AnnotationKind::Redact>())
        r = x->rect;
    else if (const auto* x = k.as<AnnotationKind::Spotlight>())
        r = x->rect;
    else if (const auto* x = k.as<AnnotationKind::ImageOverlay>())
        r = x->rect;
    // Both sides must reach the limit: 200 by 3 is dropped.
    return r.width() >= clickDistance && r.height() >= clickDistance;
}

} // namespace quillora::CanvasPointerRules
