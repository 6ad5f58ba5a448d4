#pragma once

#include "Support/EnumNameTable.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// The file formats a capture can be saved or encoded in.
enum class ExportImageFormat { png, jpeg, webp, heic };

namespace ExportImageFormats {
struct Row {
    ExportImageFormat value;
    const char* name;
    const char* displayName;
    const char* extension;
    const char* mimeType;
};
inline constexpr Row table[] = {
    {ExportImageFormat::png, "png", "PNG", "png", "image/png"},
    {ExportImageFormat::jpeg, "jpeg", "JPEG", "jpg", "image/jpeg"},
    {ExportImageFormat::webp, "webp", "WebP", "webp", "image/webp"},
    {ExportImageFormat::heic, "heic", "HEIC", "heic", "image/heic"},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace ExportImageFormats

template <>
struct NameTableOf<ExportImageFormat> {
    static constexpr const auto& rows = ExportImageFormats::table;
};

// Fixed, untranslated names: "PNG", "JPEG", "WebP", "HEIC".
QString displayName(ExportImageFormat format);
// Without the dot; "jpg" for JPEG.
QString fileExtension(ExportImageFormat format);
// The format's content type, as a MIME type.
QString mimeType(ExportImageFormat format);

} // namespace quillora
