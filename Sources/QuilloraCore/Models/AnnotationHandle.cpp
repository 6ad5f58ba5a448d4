#include "Models/AnnotationHandle.h"

#include "Models/EnumNameTable.h"

namespace quillora {

namespace {

constexpr std::pair<AnnotationHandle, const char*> kNames[] = {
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

} // namespace

QString rawValue(AnnotationHandle handle)
{
    return EnumNameTable::nameOf(kNames, handle);
}

} // namespace quillora
