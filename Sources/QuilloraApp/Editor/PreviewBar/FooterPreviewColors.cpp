#include "Editor/PreviewBar/FooterPreviewColors.h"

#include "Theme/QuilloraTheme.h"

namespace quillora {

FooterPreviewColors footerPreviewColors(FooterTheme theme)
{
    if (theme == FooterTheme::dark)
        return {QuilloraTheme::obsidianFooterBG(), QuilloraTheme::obsidianDivider(),
                QColor::fromRgbF(0.98, 0.96, 0.97)};
    return {QuilloraTheme::blushFooterBG(), QuilloraTheme::blushDivider(), QuilloraTheme::inkPlum.toQColor()};
}

} // namespace quillora
