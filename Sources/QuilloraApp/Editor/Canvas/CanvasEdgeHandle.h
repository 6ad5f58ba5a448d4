#pragma once

#include "Support/Point.h"
#include "Support/Rect.h"

#include <QCursor>

#include <array>
#include <optional>

namespace quillora {

// The eight handles of a rectangle: the crop rectangle's and the canvas frame's.
enum class CanvasEdgeHandle { top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight };

namespace CanvasEdgeHandles {
inline constexpr std::array<CanvasEdgeHandle, 8> allCases = {
    CanvasEdgeHandle::top,     CanvasEdgeHandle::bottom,   CanvasEdgeHandle::left,       CanvasEdgeHandle::right,
    CanvasEdgeHandle::topLeft, CanvasEdgeHandle::topRight, CanvasEdgeHandle::bottomLeft, CanvasEdgeHandle::bottomRight};

// Boxes of the frame handles (around the drawn image) and of the crop handles.
struct HandleBoxes {
    double corner;
    double edgeLength;
    double edgeThickness;
};
inline constexpr HandleBoxes frameBoxes{24, 36, 24};
inline constexpr HandleBoxes cropBoxes{28, 40, 28};
// Width of the band along the edges that also counts as a handle.
inline constexpr double band = 7;
} // namespace CanvasEdgeHandles

bool movesLeftEdge(CanvasEdgeHandle handle);
bool movesRightEdge(CanvasEdgeHandle handle);
bool movesTopEdge(CanvasEdgeHandle handle);
bool movesBottomEdge(CanvasEdgeHandle handle);
bool isCorner(CanvasEdgeHandle handle);
// Where the handle sits on the rectangle (view coordinates, top edge at the minimum y).
Point handlePoint(CanvasEdgeHandle handle, const Rect& r);

// The handle whose box holds the point (corners first), else the one whose 7-point band along
// the edges holds it, else none.
std::optional<CanvasEdgeHandle> hitTestEdgeHandle(Point view, const Rect& r,
                                                  const CanvasEdgeHandles::HandleBoxes& boxes);

// Corners: crosshair; top and bottom: vertical resize; left and right: horizontal resize.
Qt::CursorShape cursorFor(CanvasEdgeHandle handle);

} // namespace quillora
