#pragma once

#include <QImage>

#include <cstdint>

namespace quillora::YuvConversion {

// BT.601 luma and 2x2-averaged chroma: full range as HEIF's default colour profile states it,
// or the 16...235 video range VP8 (WebP) defines.
enum class Range { full, video };

struct Planes {
    std::uint8_t* y = nullptr;
    int yStride = 0;
    std::uint8_t* u = nullptr;
    int uStride = 0;
    std::uint8_t* v = nullptr;
    int vStride = 0;
};

// Fills the planes (chroma planes (w + 1) / 2 by (h + 1) / 2) from an RGB32 or ARGB32 image whose
// pixels are all opaque, on the rendering threads.
void toYuv420(const QImage& image, Range range, const Planes& planes);

} // namespace quillora::YuvConversion
