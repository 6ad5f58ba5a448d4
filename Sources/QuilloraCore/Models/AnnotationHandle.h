#pragma once

#include "Support/Point.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// The points by which an item is reshaped: the eight of a rectangle clockwise from the top-left
// corner, the ends and control point of a line or arrow, a magnifier's radius and a pin's anchor.
enum class AnnotationHandle {
    topLeft,
    top,
    topRight,
    right,
    bottomRight,
    bottom,
    bottomLeft,
    left,
    startPoint,
    endPoint,
    arrowControlPoint,
    magnifierRadius,
    pinAnchor,
};

namespace AnnotationHandles {
inline constexpr std::array<AnnotationHandle, 13> allCases = {
    AnnotationHandle::topLeft,     AnnotationHandle::top,       AnnotationHandle::topRight,
    AnnotationHandle::right,       AnnotationHandle::bottomRight, AnnotationHandle::bottom,
    AnnotationHandle::bottomLeft,  AnnotationHandle::left,      AnnotationHandle::startPoint,
    AnnotationHandle::endPoint,    AnnotationHandle::arrowControlPoint, AnnotationHandle::magnifierRadius,
    AnnotationHandle::pinAnchor};
} // namespace AnnotationHandles

// One entry of an item's handle list: which handle, and where it sits.
struct AnnotationHandlePosition {
    AnnotationHandle handle;
    Point point;
    friend bool operator==(const AnnotationHandlePosition&, const AnnotationHandlePosition&) = default;
};

QString rawValue(AnnotationHandle handle);

} // namespace quillora
