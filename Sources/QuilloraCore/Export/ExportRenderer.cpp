/*
 * Draws the annotations onto the capture first and, for a baked card only, passes that result on
 * to the card renderer.
 */
#include "Export/ExportRenderer.h"

#include "Rendering/AnnotationRenderer.h"
#include "Rendering/FooterCardRenderer.h"
#include "Support/Numeric.h"

namespace quillora::ExportRenderer {

double renderScale(double captureScale, std::optional<double> outputScaleOverride)
{
    return Numeric::effectiveScale(outputScaleOverride.value_or(captureScale));
}

std::optional<QImage> render(const QImage& baseImage, const AnnotationDocumentState& state,
                             const QList<NumberedPinEntry>& pins, double captureScale, CopyMode mode,
                             FooterTheme footerTheme, bool showBrandWatermark,
                             std::optional<double> outputScaleOverride)
{
    // Both steps get this one scale, so the card is laid out for the pixels the annotated image
    // really has.
    const double scale = renderScale(captureScale, outputScaleOverride);
    std::optional<QImage> annotated = AnnotationRenderer::render(baseImage, state, captureScale, scale);
    // A failed render leaves here too, so below this point annotated holds an image.
    if (!annotated || mode != CopyMode::bakedCard)
        return annotated;
    return FooterCardRenderer::renderCard(*annotated, pins, state.numberingOptions, scale, footerTheme,
                                          showBrandWatermark);
}

} // namespace quillora::ExportRenderer
