#pragma once

#include "Models/AnnotationDocumentState.h"
#include "Models/AnnotationItem.h"
#include "Models/AnnotationStyle.h"
#include "Models/ColorRGBA.h"
#include "Models/NumberingOptions.h"
#include "Models/RedactMode.h"
#include "Support/Point.h"
#include "Support/Rect.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

#include <optional>
#include <span>
#include <vector>

// Stateless drawing of annotations. Every per-item function draws through the given painter in
// logical points (origin at the base image's top-left corner, y downwards), whatever device and
// transform the painter has, and leaves the painter's state as it found it: the flattened export
// and the editor canvas draw alike. Bitmaps made here are ARGB32_Premultiplied.
namespace quillora::AnnotationRenderer {

// --- Flattened export ---

// The capture with its margins and annotations, cropped as the document says, at the output
// scale (the capture's own scale factor unless overridden; below 1 counts as 1). None for an
// empty base image, or when the output would not be a sane bitmap (sizes that are not finite or
// exceed 2^28 pixels or 2^18 pixels a side) or cannot be allocated.
std::optional<QImage> render(const QImage& baseImage, const AnnotationDocumentState& state, double scaleFactor,
                             std::optional<double> outputScaleOverride = std::nullopt);

// Where that output lies, for a base image of `baseSize` pixels at scale `s` and an output scale
// `k` (pixels per point): the canvas in points (the image with its margins), the whole canvas's
// size in output pixels, and the rectangle of those pixels the output keeps (the crop's floor and
// ceiling when the crop is at least 4 points a side and keeps something, else all of it) with its
// size. None when a size is not finite or not a sane bitmap's.
struct OutputGeometry {
    Rect canvas;
    int fullWidth = 0;
    int fullHeight = 0;
    Rect output;
    QSize size;
};
std::optional<OutputGeometry> outputGeometry(QSize baseSize, const AnnotationDocumentState& state, double s, double k);

// --- One item ---

// Draws one item of any kind (redactions, spotlights, magnifiers as simple marks; their real
// effects are below) and, on request, its selection or hover outline. A pin without a label
// shows "1".
void drawAnnotation(const AnnotationItem& item, const std::optional<QString>& pinLabel,
                    const NumberingOptions& numberingOptions, QPainter& painter, bool isSelected, bool isHovered);

// Black or white, whichever reads better on the colour (alpha plays no part).
QColor contrastingTextColor(const ColorRGBA& color);

// --- Effects that need the base image or the whole canvas ---

// Blur radius (pixels) and pixelation block size (pixels) of a redaction: strength held to
// 0.4...2.5 (not a number counts as 2.5), times 10 or 12, times the scale factor (below 1
// counts as 1); blocks are at least 6 pixels.
double redactBlurRadius(double strength, double scaleFactor);
double redactPixelateBlockSize(double strength, double scaleFactor);

// A patch to draw upright: for `solid` a bitmap of the fill colour made opaque, to stretch over
// the redaction's rectangle; for `pixelate` and `blur` the base image's pixels under the
// rectangle (only the part over the image) pixelated or blurred, to draw over those pixels. None when the rectangle is
// narrower or lower than 2 points, lies off the image (pixelate, blur) or is too large to allocate.
std::optional<QImage> renderRedactPatch(const Rect& rect, RedactMode mode, double strength, const ColorRGBA& fillColor,
                                        const QImage& baseImage, double scaleFactor);

// What a redaction puts over the image: a patch over `patchRect` (the part of `rect` over the
// image, in whole image pixels), or an opaque fill of `rect`. Solid redactions, and pixelate or
// blur ones whose patch cannot be made, are filled with their colour made opaque, so that a
// redaction never lets the original pixels through. Where a patch reaches past the image edge
// the margin shows as it is: there is nothing to hide there.
struct RedactionCover {
    Rect rect;
    QImage patch;
    Rect patchRect;
    QColor fill;
};

// The cover of one redaction item (none for items of other kinds).
std::optional<RedactionCover> redactionCover(const AnnotationItem& item, const QImage& baseImage, double scaleFactor);
// The covers of every redaction among the items, in their order.
std::vector<RedactionCover> redactionCovers(const QList<AnnotationItem>& items, const QImage& baseImage,
                                            double scaleFactor);
void drawRedactionCover(const RedactionCover& cover, QPainter& painter);

// Dims `canvasBounds` except for the union of the holes of every spotlight at least 4 x 4
// points, in one fill at the largest dim opacity (held to 0.15...0.88), and outlines the holes.
// Items of other kinds are ignored.
void drawSpotlights(const QList<AnnotationItem>& items, const Rect& canvasBounds, QPainter& painter);

// A lens of `radius` points showing the base image enlarged `zoom` times (held to 1.25...4)
// around center + sourceOffset. The sampled pixels have the redactions applied first, so a lens
// never shows what a redaction hides. Draws nothing below a radius of 12 points.
void drawMagnifier(Point center, double radius, double zoom, const std::optional<Point>& sourceOffset,
                   const AnnotationStyle& style, const QImage& baseImage, double scaleFactor, QPainter& painter,
                   std::span<const RedactionCover> redactions);

// The overlay image stretched into `rect` (at least 2 x 2 points); `cachedImage`, when given,
// spares decoding `pngData`.
void drawImageOverlay(const Rect& rect, const QByteArray& pngData, const std::optional<QImage>& cachedImage,
                      QPainter& painter);

// The first image of overlay data, refused when it is larger than 2^28 pixels or 2^18 pixels a
// side (checked before decoding); none when it does not decode.
std::optional<QImage> decodeOverlayImage(const QByteArray& data);

} // namespace quillora::AnnotationRenderer
