#pragma once

#include "Support/EnumNameTable.h"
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
inline constexpr EnumNameTable::NameRow<AnnotationHandle> table[] = {
    {AnnotationHandle::topLeft, "topLeft"},
    {AnnotationHandle::top, "top"},
    {AnnotationHandle::topRight, "topRight"},
    {AnnotationHandle::right, "right"},
    {AnnotationHandle::bottomRight, "bottomRight"},
    {AnnotationHandle::bottom, "bottom"},
    {AnnotationHandle::bottomLeft, "bottomLeft"},
    {AnnotationHandle::left, "left"},
    {AnnotationHandle::startPoint, "startPoint"},
    {AnnotationHandle::endPoint, "endPoint"},
    {AnnotationHandle::arrowControlPoint, "arrowControlPoint"},
    {AnnotationHandle::magnifierRadius, "magnifierRadius"},
    {AnnotationHandle::pinAnchor, "pinAnchor"},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace AnnotationHandles

template <>
struct NameTableOf<AnnotationHandle> {
    static constexpr const auto& rows = AnnotationHandles::table;
};

// One entry of an item's handle list: which handle, and where it sits.
struct AnnotationHandlePosition {
    AnnotationHandle handle;
    Point point;
    friend bool operator==(const AnnotationHandlePosition&, const AnnotationHandlePosition&) = default;
};

} // namespace quillora
