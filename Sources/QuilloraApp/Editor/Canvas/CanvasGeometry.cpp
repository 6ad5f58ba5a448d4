/*
 * Places the capture in the canvas widget and converts between image and view coordinates. The
 * constructor does all the work in a set order: image size, whole canvas, visible part, working
 * crop, scale and finally the drawn rectangle, with later steps reading earlier results. The
 * conversions then use the scale, the visible part and the drawn rectangle together.
 */
#include "Editor/Canvas/CanvasGeometry.h"

#include "Models/CropArea.h"
#include "Support/Numeric.h"

#include <algorithm>
#include <cmath>

namespace quillora {

namespace {

constexpr Size kPlaceholderImageSize{640, 420};

// Divides by the visible size, so both sides must be positive; the constructor checks this before
// calling.
double fitScale(const Rect& visible, Size viewport)
{
    const double fitW =
        std::max(viewport.width - CanvasGeometry::fitRoom, CanvasGeometry::minFitRoom) / visible.width();
    const double fitH =
        std::max(viewport.height - CanvasGeometry::fitRoom, CanvasGeometry::minFitRoom) / visible.height();
    // A 400 x 2000 capture exceeds 2.2 widths (880), so its height is ignored. For 2000 x 1000 in
    // a 1088 x 788 viewport the factors are 0.5 and 0.7, and the smaller is taken.
    const double fit = visible.height() > CanvasGeometry::tallRatio * visible.width() ? fitW : std::min(fitW, fitH);
    return std::min(fit, 1.0);
}

} // namespace

CanvasGeometry::CanvasGeometry(const CanvasGeometryInput& input)
{
    m_imageSize = input.imageSize.value_or(kPlaceholderImageSize);
    m_expanded = input.expansion.expandedRect(m_imageSize);
    m_editingCrop = input.tool == AnnotationTool::crop;

    // While cropping the whole canvas is shown.
    m_visible = m_editingCrop ? m_expanded : CropArea::visible(input.cropRect, m_expanded);

    if (input.pendingCropRect)
        m_workingCrop = input.pendingCropRect->standardized();
    else if (input.cropRect)
        m_workingCrop = input.cropRect->standardized();
    else
        m_workingCrop = m_expanded;

    // The order sets the precedence: a frozen scale beats fitting and zoom. Just the fitting
    // branch fills m_fitScale, so it stays empty in the other cases.
    if (input.frozenScale) {
        m_scale = *input.frozenScale;
    } else if (!input.viewport) {
        m_scale = input.zoomLevel;
    } else if (input.fitToWindow) {
        if (m_visible.width() > 0 && m_visible.height() > 0) {
            m_scale = fitScale(m_visible, *input.viewport);
            m_fitScale = m_scale;
        } else {
            m_scale = 1;
        }
    } else {
        m_scale = Numeric::clamp(input.zoomLevel, 0.25, 4);
    }

    const double w = m_scale * m_visible.width();
    const double h = m_scale * m_visible.height();
    m_held = input.heldOrigin.has_value();
    // Centred, but never nearer than 44 to the left or top: in bounds 1000 wide, a picture 800
    // wide starts at 100 and one 960 wide at 44, running past the right edge.
    m_drawRect = m_held ? Rect(input.heldOrigin->x, input.heldOrigin->y, w, h)
                        : Rect(std::max((input.bounds.width - w) / 2, padding),
                               std::max((input.bounds.height - h) / 2, padding), w, h);
}

Point CanvasGeometry::toView(Point image) const
{
    return {m_drawRect.minX() + m_scale * (image.x - m_visible.minX()),
            m_drawRect.minY() + m_scale * (image.y - m_visible.minY())};
}

Point CanvasGeometry::toImage(Point view) const
{
    // The floor avoids dividing by zero; from scale 0.01 upwards this is the exact inverse of
    // toView.
    const double s = std::max(m_scale, 0.01);
    return {m_visible.minX() + (view.x - m_drawRect.minX()) / s, m_visible.minY() + (view.y - m_drawRect.minY()) / s};
}

Rect CanvasGeometry::toView(const Rect& image) const
{
    return Rect::fromPoints(toView(image.origin), toView(Point(image.maxX(), image.maxY())));
}

Size CanvasGeometry::wantedFrameSize(Size viewport) const
{
    // A held picture is not centred, so the room is measured from its actual right and bottom
    // edges.
    if (m_held)
        return {std::max(viewport.width, m_drawRect.maxX() + padding),
                std::max(viewport.height, m_drawRect.maxY() + padding)};
    return {std::max(viewport.width, m_scale * m_visible.width() + fitRoom),
            std::max(viewport.height, m_scale * m_visible.height() + fitRoom)};
}

double CanvasGeometry::screenWidth(double points) const
{
    return points / std::max(m_scale, 0.01);
}

bool shouldShowCanvasFrameHandles(bool hasImage, AnnotationTool tool, bool isCanvasSelected, bool hasSelection)
{
    if (!hasImage || tool == AnnotationTool::crop)
        return false;
    return isCanvasSelected || (tool == AnnotationTool::select && !hasSelection);
}

double hitTolerance(double effectiveScale)
{
    // Gives 5 at scale 2, 10 at scale 1 and 20 at 0.5 or below.
    return 10 / std::max(effectiveScale, 0.5);
}

} // namespace quillora
