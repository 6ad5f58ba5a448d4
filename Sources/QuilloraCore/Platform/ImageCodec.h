#pragma once

#include "Platform/ExportImageFormat.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace quillora {

// The platform's own image encoders: one try at a format, without fallbacks (those are the
// caller's). The system codec is SystemImageCodec; tests install others through EncoderBackends.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;

    // The image in the format, with the quality from 0 to 1 for lossy formats (none: the
    // encoder's default); none when the format cannot be written or encoding fails.
    virtual std::optional<QByteArray> encode(const QImage& image, ExportImageFormat format,
                                             std::optional<double> quality) const = 0;
    // Whether encode() can write the format at all.
    virtual bool canEncode(ExportImageFormat format) const = 0;
};

} // namespace quillora
