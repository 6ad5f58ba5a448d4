#pragma once

#include "Models/AnnotationItem.h"
#include "Models/AnnotationStyle.h"
#include "Models/AnnotationTool.h"
#include "Models/RedactMode.h"
#include "Support/Point.h"

#include <QList>
#include <QUuid>

#include <optional>

// The rules of pointer editing that need no widget. Pure; image points.
namespace quillora::CanvasPointerRules {

// A press that moves less than this (view points) is a click; drafts need this much too.
inline constexpr double clickDistance = 6;
// A pin dragged further than this from its press point gets a tail to that point.
inline constexpr double pinTailDistance = 16;
// Freehand points closer than this to the previous one are dropped.
inline constexpr double freehandStep = 2;
inline constexpr double minResizeSide = 12;
inline constexpr double rectangleCornerRadius = 6;
inline constexpr double minMagnifierRadius = 36;
inline constexpr double maxMagnifierRadius = 220;

bool isShapeTool(AnnotationTool tool);
bool isFreehandTool(AnnotationTool tool);

// Whether a press on the item starts moving it with the tool.
bool canDirectMove(const AnnotationItem& item, AnnotationTool tool, const std::optional<QUuid>& selectedID);

// What new items of the shape tools take from the session.
struct DraftDefaults {
    AnnotationStyle style;
    RedactMode redactMode = RedactMode::pixelate;
    bool spotlightIsEllipse = false;
    double spotlightDimOpacity = 0.6;
    double magnifierZoom = 2;
};

// With Shift, a square or circle for rectangles and ellipses and a multiple of 45 degrees for
// arrows and lines; other tools ignore it.
Point constrainedEnd(AnnotationTool tool, Point start, Point end, bool shiftHeld);
// The draft of a shape tool from s to e: a new item with a fresh id.
AnnotationItem buildDraftShape(AnnotationTool tool, Point s, Point e, bool shiftHeld, const DraftDefaults& defaults);
// A pin at p, with a tail to the press point once dragged further than the tail distance. Both
// points are kept on the visible canvas (the crop, when there is one): a pin pressed or dragged
// beyond it sits on its nearest edge, where it is seen and exported.
AnnotationItem buildDraftPin(Point press, Point p, const Rect& canvas, const AnnotationStyle& style);

double polylineLength(const QList<Point>& points);
// Whether a draft is added when the button goes up.
bool isDraftKept(const AnnotationItem& draft, double maxDragViewDistance);

} // namespace quillora::CanvasPointerRules
