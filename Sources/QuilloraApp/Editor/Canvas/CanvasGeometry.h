#pragma once

#include "Models/AnnotationTool.h"
#include "Models/CanvasExpansion.h"
#include "Support/Point.h"
#include "Support/Rect.h"
#include "Support/Size.h"

#include <optional>

namespace quillora {

// What the canvas needs to place the capture in its view.
struct CanvasGeometryInput {
    // Logical size of the open capture; none while nothing is open.
    std::optional<Size> imageSize;
    CanvasExpansion expansion;
    std::optional<Rect> cropRect;
    std::optional<Rect> pendingCropRect;
    AnnotationTool tool = AnnotationTool::arrow;
    bool fitToWindow = true;
    double zoomLevel = 1;
    // Held while the canvas frame is dragged, so that fitting does not change under the pointer.
    std::optional<double> frozenScale;
    // Where the picture's top-left corner stays in the canvas widget while a panel beside the
    // canvas opens or closes; none: centred.
    std::optional<Point> heldOrigin;
    // Size of the scroll area's viewport; none when the canvas is not in one.
    std::optional<Size> viewport;
    // The canvas widget's own size.
    Size bounds;
};

// Image space (logical points of the capture, top-left origin) and view space (the canvas
// widget's pixels) and the one uniform scale between them. Pure; computed on demand.
class CanvasGeometry {
public:
    static constexpr double padding = 44;
    // Room the fit leaves around the image (twice the padding), and the least room it assumes.
    static constexpr double fitRoom = 88;
    static constexpr double minFitRoom = 120;
    // Captures taller than this many widths fit their width and scroll vertically.
    static constexpr double tallRatio = 2.2;

    explicit CanvasGeometry(const CanvasGeometryInput& input);

    // The capture's logical size; 640 x 420 while nothing is open.
    Size fullImageLogicalSize() const { return m_imageSize; }
    // The whole canvas: the image grown by its margins.
    Rect expandedImageRect() const { return m_expanded; }
    // What is shown: the document's crop (at least 4 points a side, also after clipping) unless
    // the crop tool is active, else the whole canvas.
    Rect visibleImageRect() const { return m_visible; }
    Rect activeWorkingCropRect() const { return m_workingCrop; }
    bool isEditingCrop() const { return m_editingCrop; }
    double effectiveScale() const { return m_scale; }
    // The fit scale just computed, when fitting produced one (the session remembers it).
    std::optional<double> computedFitScale() const { return m_fitScale; }
    Rect imageDrawRect() const { return m_drawRect; }

    Point toView(Point image) const;
    Point toImage(Point view) const;
    // The view rectangle spanned by an image rectangle's corners.
    Rect toView(const Rect& image) const;

    // The canvas frame that fills the viewport and keeps the padding around the image.
    Size wantedFrameSize(Size viewport) const;

    // Zoom-independent widths: divided by the scale (at least 0.01).
    double screenWidth(double points) const;

private:
    Size m_imageSize;
    Rect m_expanded;
    Rect m_visible;
    Rect m_workingCrop;
    bool m_editingCrop = false;
    double m_scale = 1;
    std::optional<double> m_fitScale;
    Rect m_drawRect;
    bool m_held = false;
};

// Whether the canvas frame handles are offered: an image is open, the tool is not crop, and
// either the whole canvas is selected or the select tool is active with nothing selected.
bool shouldShowCanvasFrameHandles(bool hasImage, AnnotationTool tool, bool isCanvasSelected, bool hasSelection);

// The annotation hit tolerance in image points: 10 screen points, growing until zoom 0.5.
double hitTolerance(double effectiveScale);

} // namespace quillora
