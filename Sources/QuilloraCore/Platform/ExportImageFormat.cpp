#include "Platform/ExportImageFormat.h"

namespace quillora {

QString rawValue(ExportImageFormat format)
{
    return EnumNameTable::nameOf(ExportImageFormats::table, format);
}

std::optional<ExportImageFormat> exportImageFormatFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(ExportImageFormats::table, text);
}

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
