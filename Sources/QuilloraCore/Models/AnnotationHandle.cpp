/*
 * Gives a handle its name from the shared table.
 */
#include "Models/AnnotationHandle.h"

namespace quillora {

QString rawValue(AnnotationHandle handle)
{
    return EnumNameTable::nameOf(AnnotationHandles::table, handle);
}

} // namespace quillora
