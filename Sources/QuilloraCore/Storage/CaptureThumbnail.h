#pragma once

#include "Models/AnnotationDocumentState.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <optional>

namespace quillora::CaptureThumbnail {

// The longest side of a thumbnail, in pixels.
inline constexpr int maxSide = 320;

// The part of a flattened capture a thumbnail shows, from its top-left corner: all of it, or of
// a capture more than twice as tall as wide the top in a 4 : 5 portrait shape.
QSize keptSize(QSize flattened);
// The thumbnail's size for that part: the longer side shrunk to maxSide, no side below 1.
QSize targetSize(QSize kept);

// Where the flattened capture (AnnotationRenderer::render at the capture's own scale) lies in
// the pixels of the whole canvas: the part its crop keeps, or all of it. None when the renderer
// would give no image.
std::optional<QRect> flattenedFrame(QSize baseSize, const AnnotationDocumentState& state, double scaleFactor);

// The capture flattened with its annotations (the base image when that fails), cut to the kept
// part and scaled down; ARGB32_Premultiplied. Null when there is nothing to show. Only the kept
// part is rendered, with the pixels a whole rendering would give there, so the top of a very
// tall capture costs what a screen-sized one does.
QImage render(const QImage& baseImage, const AnnotationDocumentState& state, double scaleFactor);

} // namespace quillora::CaptureThumbnail
