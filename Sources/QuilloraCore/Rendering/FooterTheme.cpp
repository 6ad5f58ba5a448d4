#include "Rendering/FooterTheme.h"

#include "Localization/L10n.h"
#include "Theme/QuilloraTheme.h"

namespace quillora {

QColor backgroundColor(FooterTheme theme)
{
    return theme == FooterTheme::dark ? QuilloraTheme::obsidianFooterBG() : QuilloraTheme::blushFooterBG();
}

QColor dividerColor(FooterTheme theme)
{
    return theme == FooterTheme::dark ? QuilloraTheme::obsidianDivider() : QuilloraTheme::blushDivider();
}

QColor commentTextColor(FooterTheme theme)
{
    return theme == FooterTheme::dark ? QColor::fromRgbF(0.98f, 0.96f, 0.97f) : QColor::fromRgbF(0.094f, 0.063f, 0.11f);
}

QColor watermarkColor(FooterTheme theme)
{
    return theme == FooterTheme::dark ? QColor::fromRgbF(1, 0.42f, 0.663f, 0.78f)
                                      : QColor::fromRgbF(1, 0.176f, 0.471f, 0.75f);
}

} // namespace quillora
