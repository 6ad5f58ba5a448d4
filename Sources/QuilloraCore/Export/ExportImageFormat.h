#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// The file formats a capture can be saved or encoded in.
enum class ExportImageFormat { png, jpeg, webp, heic };

namespace ExportImageFormats {
inline constexpr std::array<ExportImageFormat, 4> allCases = {
    ExportImageFormat::png, ExportImageFormat::jpeg, ExportImageFormat::webp, ExportImageFormat::heic};
} // namespace ExportImageFormats

// The case name: also the stored form and the id ("jpeg", never "jpg").
QString rawValue(ExportImageFormat format);
std::optional<ExportImageFormat> exportImageFormatFromRawValue(const QString& text);

// Fixed, untranslated names: "PNG", "JPEG", "WebP", "HEIC".
QString displayName(ExportImageFormat format);
// Without the dot; "jpg" for JPEG.
QString fileExtension(ExportImageFormat format);
// The format's content type, as a MIME type.
QString mimeType(ExportImageFormat format);

} // namespace quillora
