#pragma once

#include "Rendering/FooterTheme.h"

#include <QColor>

namespace quillora {

// The preview's colours in a footer theme, the ones the comments card is drawn in.
struct FooterPreviewColors {
    QColor background;
    QColor rule;
    QColor text;
};
FooterPreviewColors footerPreviewColors(FooterTheme theme);

} // namespace quillora
