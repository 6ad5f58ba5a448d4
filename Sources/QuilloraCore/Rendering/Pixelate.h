#pragma once

#include <QImage>
#include <QRect>

namespace quillora {

// Block averages of an area of an image. The grid starts at the area's top-left corner; block
// edges fall on the nearest pixel to multiples of blockSize, and the blocks along the right and
// bottom edges average only the pixels inside the area.
namespace Pixelate {

// The area of `source` (which must lie inside it) pixelated, as a new ARGB32_Premultiplied
// image; averaged on premultiplied values, so an opaque area stays opaque. A block size below 1
// counts as 1. Null when the image cannot be allocated.
QImage pixelated(const QImage& source, const QRect& area, double blockSize);

} // namespace Pixelate
} // namespace quillora
