/*
 * Chooses where a pasted image lands and then enlarges the canvas around it, in coordinates whose
 * origin is the base image's top-left corner, so the left and top margins lie at negative
 * positions. overlayRect() only reads the state; makeRoom() takes the resulting rectangle and
 * changes the margins and crop to hold it.
 */
#include "Editor/Session/CanvasPastePlacement.h"

#include "Models/CropArea.h"

#include <algorithm>
#include <cmath>

namespace quillora::CanvasPastePlacement {

namespace {

constexpr double minimumSide = 24;
// A margin at least this wide takes the overlay.
constexpr double usableMargin = 36;
// Gap between the image and an overlay placed in a margin, and beside the visible area.
constexpr double marginGap = 12;
constexpr double besideGap = 16;
// Room kept around the overlay when the margins grow.
constexpr double spare = 8;

} // namespace

Rect overlayRect(Size pastedSize, Size imageSize, const AnnotationDocumentState& state)
{
    const double w = std::max(pastedSize.width, minimumSide);
    const double h = std::max(pastedSize.height, minimumSide);
    const CanvasExpansion& margins = state.canvasExpansion;
    const Rect visible = CropArea::visible(state.cropRect, margins.expandedRect(imageSize));
    // Only the margin's width is tested, not whether the overlay fits: an overlay 200 wide still
    // goes into a margin of 36 and relies on makeRoom() for the rest.
    if (margins.right >= usableMargin)
        return Rect(imageSize.width + marginGap, visible.minY(), w, h);
    if (margins.bottom >= usableMargin)
        return Rect(visible.minX(), imageSize.height + marginGap, w, h);
    if (margins.left >= usableMargin)
        return Rect(-marginGap - w, visible.minY(), w, h);
    if (margins.top >= usableMargin)
        return Rect(visible.minX(), -marginGap - h, w, h);
    return Rect(visible.maxX() + besideGap, visible.minY(), w, h);
}

void makeRoom(AnnotationDocumentState& state, const Rect& overlay, Size imageSize)
{
    CanvasExpansion& margins = state.canvasExpansion;
    if (overlay.minX() < 0)
        margins.left = std::max(margins.left, std::ceil(-overlay.minX()) + spare);
    if (overlay.minY() < 0)
        margins.top = std::max(margins.top, std::ceil(-overlay.minY()) + spare);
    // For an image 800 wide, an overlay from 816 to 1016 needs ceil(216) + 8 = 224 on the right; a
    // margin already wider stays.
    if (overlay.maxX() > imageSize.width)
        margins.right = std::max(margins.right, std::ceil(overlay.maxX() - imageSize.width) + spare);
    if (overlay.maxY() > imageSize.height)
        margins.bottom = std::max(margins.bottom, std::ceil(overlay.maxY() - imageSize.height) + spare);
    // Without a crop nothing hides the overlay, so none is created.
    if (state.cropRect)
        state.cropRect = state.cropRect->standardized().united(overlay);
}

} // namespace quillora::CanvasPastePlacement
