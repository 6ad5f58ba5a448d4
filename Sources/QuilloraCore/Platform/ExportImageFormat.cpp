/*
 * Finds the format's row in the shared constant table and wraps its text, so wording is changed in
 * the table, not here.
 */
#include "Platform/ExportImageFormat.h"

namespace quillora {

QString displayName(ExportImageFormat format)
{
    return QLatin1String(EnumNameTable::rowOf(ExportImageFormats::table, format).displayName);
}

QString fileExtension(ExportImageFormat format)
{
    return QLatin1String(EnumNameTable::rowOf(ExportImageFormats::table, format).extension);
}

QString mimeType(ExportImageFormat format)
{
    return QLatin1String(EnumNameTable::rowOf(ExportImageFormats::table, format).mimeType);
}

} // namespace quillora
