/*
 * Sends each export format to its own encoder and reports which formats can be encoded here.
 */
#include "Platform/SystemImageCodec.h"

#include "Platform/HeifEncoder.h"
#include "Platform/JpegEncoder.h"
#include "Platform/PngEncoder.h"
#include "Platform/WebPEncoder.h"

namespace quillora {

namespace {

// Stands in when the caller gives no quality.
constexpr double kDefaultQuality = 0.9;

} // namespace

std::optional<QByteArray> SystemImageCodec::encode(const QImage& image, ExportImageFormat format,
                                                   std::optional<double> quality) const
{
    switch (format) {
    // PNG is lossless, so the quality is ignored.
    case ExportImageFormat::png: return PngEncoder::encodeFastest(image);
    case ExportImageFormat::jpeg: return JpegEncoder::encode(image, quality.value_or(kDefaultQuality));
    case ExportImageFormat::webp: return WebPEncoder::encode(image, quality.value_or(kDefaultQuality));
    case ExportImageFormat::heic: return HeifEncoder::encode(image, quality.value_or(kDefaultQuality));
    }
    // Reached only by a value outside the listed formats.
    return std::nullopt;
}

bool SystemImageCodec::canEncode(ExportImageFormat format) const
{
    // Only HEIC depends on a check at run time.
    return format != ExportImageFormat::heic || HeifEncoder::isAvailable();
}

} // namespace quillora
