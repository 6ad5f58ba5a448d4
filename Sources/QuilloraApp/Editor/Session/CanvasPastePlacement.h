#pragma once

#include "Models/AnnotationDocumentState.h"
#include "Support/Rect.h"
#include "Support/Size.h"

// Where an image pasted onto the canvas goes, and the room made for it. Pure functions.
namespace quillora::CanvasPastePlacement {

// The overlay's rectangle for a pasted image of the given size in points (each side raised to
// 24) beside an image of imageSize with the document's margins and crop: in the first margin
// wide enough for it (right, bottom, left, top), else right of the visible area.
Rect overlayRect(Size pastedSize, Size imageSize, const AnnotationDocumentState& state);

// Grows the margins (never shrinking them, fill kept) so the rectangle fits with 8 points to
// spare, and widens a crop to include it.
void makeRoom(AnnotationDocumentState& state, const Rect& overlay, Size imageSize);

} // namespace quillora::CanvasPastePlacement
