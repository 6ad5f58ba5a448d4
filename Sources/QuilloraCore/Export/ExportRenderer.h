#pragma once

#include "Export/CopyMode.h"
#include "Models/AnnotationDocumentState.h"
#include "Models/NumberedPinEntry.h"
#include "Rendering/FooterTheme.h"

#include <QImage>
#include <QList>

#include <optional>

// Renders a capture as it leaves the program: its annotations at the output scale and, for a baked
// card, the comments card. Copy, save, drag and the library's exports all take their image here.
namespace quillora::ExportRenderer {

// The scale an export renders at: the override when given, else the capture's scale; at least 1 (not
// a finite number counts as 1).
double renderScale(double captureScale, std::optional<double> outputScaleOverride);

// The capture's bitmap with its document drawn at the render scale; for bakedCard the comments card
// of it (the annotated image itself when comments are off or no pin is commented). `pins` are all the
// capture's numbered pins, commented or not. None when rendering fails.
std::optional<QImage> render(const QImage& baseImage, const AnnotationDocumentState& state,
                             const QList<NumberedPinEntry>& pins, double captureScale, CopyMode mode,
                             FooterTheme footerTheme, bool showBrandWatermark,
                             std::optional<double> outputScaleOverride);

} // namespace quillora::ExportRenderer
