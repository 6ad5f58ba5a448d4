#pragma once

#include "Platform/ImageCodec.h"

namespace quillora {

// PNG through our fast encoder, JPEG through Qt's writer (in parallel strips), WebP through libwebp
// and HEIC through libheif's x265 encoder.
class SystemImageCodec final : public ImageCodec {
public:
    std::optional<QByteArray> encode(const QImage& image, ExportImageFormat format,
                                     std::optional<double> quality) const override;
    bool canEncode(ExportImageFormat format) const override;
};

} // namespace quillora
