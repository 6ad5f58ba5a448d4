#include "Editor/PreviewBar/FooterPreviewColors.h"

#include "Rendering/FooterTheme.h"

namespace quillora {

FooterPreviewColors footerPreviewColors(FooterTheme theme)
{
    // The card's own colours, so the preview shows what the exported card will.
    return {backgroundColor(theme), dividerColor(theme), commentTextColor(theme)};
}

} // namespace quillora
