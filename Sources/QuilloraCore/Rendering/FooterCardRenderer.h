#pragma once

#include "Models/NumberedPinEntry.h"
#include "Models/NumberingOptions.h"
#include "Rendering/FooterTheme.h"
#include "Support/Size.h"

#include <QImage>
#include <QList>

// The comments card: the flattened image on top and, under it, one row per pin with a comment
// (the pin's badge, then the comment word-wrapped), optionally signed "• Quillora".
namespace quillora::FooterCardRenderer {

struct RowFrame {
    NumberedPinEntry pin;
    double height;
};

struct LayoutMetrics {
    // The whole card in points, watermark strip not included.
    Size totalLogicalSize;
    double footerHeight = 0;
    QList<RowFrame> rowFrames;
};

// Rows are the pins whose comment is not empty once white space is trimmed from both ends. With
// none the layout is the image alone. The theme does not change the layout.
LayoutMetrics computeLayout(Size imageLogicalSize, const QList<NumberedPinEntry>& pins, FooterTheme theme);

// The card at the image's scale (below 1 counts as 1), or the annotated image itself when
// comments are off, no pin has a comment, or the card cannot be made.
QImage renderCard(const QImage& annotatedImage, const QList<NumberedPinEntry>& pins,
                  const NumberingOptions& numberingOptions, double scaleFactor, FooterTheme theme,
                  bool showBrandWatermark);

} // namespace quillora::FooterCardRenderer
