/*
 * Answers each question about an image format from a constant table, one table per kind of text,
 * so a new format needs a row in all four.
 */
#include "Export/ExportImageFormat.h"

#include "Models/EnumNameTable.h"

namespace quillora {

namespace {

// Read in both directions: rawValue writes these names and exportImageFormatFromRawValue looks
// them up, so after a change here text written with the old name no longer matches.
constexpr std::pair<ExportImageFormat, const char*> kNames[] = {
    {ExportImageFormat::png, "png"},
    {ExportImageFormat::jpeg, "jpeg"},
    {ExportImageFormat::webp, "webp"},
    {ExportImageFormat::heic, "heic"},
};

constexpr std::pair<ExportImageFormat, const char*> kDisplayNames[] = {
    {ExportImageFormat::png, "PNG"},
    {ExportImageFormat::jpeg, "JPEG"},
    {ExportImageFormat::webp, "WebP"},
    {ExportImageFormat::heic, "HEIC"},
};

// Without the dot. JPEG is "jpg" here but "jpeg" as a raw value, so the two tables cannot stand in
// for each other.
constexpr std::pair<ExportImageFormat, const char*> kExtensions[] = {
    {ExportImageFormat::png, "png"},
    {ExportImageFormat::jpeg, "jpg"},
    {ExportImageFormat::webp, "webp"},
    {ExportImageFormat::heic, "heic"},
};

constexpr std::pair<ExportImageFormat, const char*> kMimeTypes[] = {
    {ExportImageFormat::png, "image/png"},
    {ExportImageFormat::jpeg, "image/jpeg"},
    {ExportImageFormat::webp, "image/webp"},
    {ExportImageFormat::heic, "image/heic"},
};

} // namespace

QString rawValue(ExportImageFormat format)
{
    return EnumNameTable::nameOf(kNames, format);
}

std::optional<ExportImageFormat> exportImageFormatFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(kNames, text);
}

QString displayName(ExportImageFormat format)
{
    return EnumNameTable::nameOf(kDisplayNames, format);
}

QString fileExtension(ExportImageFormat format)
{
    return EnumNameTable::nameOf(kExtensions, format);
}

QString mimeType(ExportImageFormat format)
{
    return EnumNameTable::nameOf(kMimeTypes, format);
}

} // namespace quillora
