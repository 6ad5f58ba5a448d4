#pragma once

#include "Editor/Canvas/CanvasEdgeHandle.h"
#include "Models/CanvasExpansion.h"
#include "Support/Point.h"
#include "Support/Rect.h"
#include "Support/Size.h"

#include <optional>

// How drags of the crop rectangle and of the canvas frame reshape them. Pure; image points.
namespace quillora::CanvasDragRules {

// Crop rectangles never get narrower or lower than this while resized.
inline constexpr double minCropSide = 16;
// Frame edges snap to the image's edge within this distance, stay this far apart, and grow a
// margin of at most this much.
inline constexpr double frameSnap = 6;
inline constexpr double minFrameSide = 32;
inline constexpr double maxMargin = 1600;

// The crop rectangle `start` with the handle dragged to p, inside the canvas.
Rect resizedCrop(const Rect& start, CanvasEdgeHandle handle, Point p, const Rect& canvas);
// The crop rectangle moved by the pointer's travel from `pressPoint`, kept inside the canvas.
Rect movedCrop(const Rect& start, Point pressPoint, Point p, const Rect& canvas);
// A new crop rectangle from the press point to p, both held inside the canvas.
Rect newCrop(Point pressPoint, Point p, const Rect& canvas);

// The outcome of a frame drag: the margins it makes and the crop it leaves (none: uncropped).
struct FrameDragResult {
    CanvasExpansion expansion;
    std::optional<Rect> cropRect;
    Rect frame;
};

// `startVisible` is the visible canvas at the press, `delta` the pointer's travel in view
// points and `scale` the display scale held during the drag; `image` the capture's logical size.
FrameDragResult frameDrag(const Rect& startVisible, CanvasEdgeHandle handle, Point delta, double scale, Size image,
                          CanvasExpansionFill fill);

} // namespace quillora::CanvasDragRules
