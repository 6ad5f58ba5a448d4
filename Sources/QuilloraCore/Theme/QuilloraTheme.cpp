/*
 * Turns colour roles, appearances and the brand constants into Qt colours, a palette, a gradient
 * and a font. The light and dark values live in Surface pairs, each behind a function that builds
 * its pair on first use and then only hands it out. Both palette() and color() draw on these
 * pairs, so widgets styled by the palette and views that paint by role agree. The one-argument
 * color() reads the shared appearance just for the roles listed in differsByAppearance(), so that
 * list and the switch in color() have to change together.
 */
#include "Theme/QuilloraTheme.h"

#include "Theme/AppearanceValue.h"

namespace quillora::QuilloraTheme {

namespace {

// Components are fractions from 0 to 1, not bytes, and the result is fully opaque; callers that
// need transparency go through withOpacity().
QColor srgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), 1.0f);
}

// The colours a palette is made of, per appearance.
struct PaletteColors {
    // Here light and dark are the bevel shades for QPalette::Light and QPalette::Dark, not the two
    // appearances as in Surface.
    QColor window, base, alternate, button, tooltip, mid, dark, light, text, link, visitedLink;
};

} // namespace

// Works on its own copy of the colour, so the caller's value stays as it was.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

namespace {

// The surfaces, one value per appearance.
struct Surface {
    QColor light;
    QColor dark;

    // Anything other than Appearance::dark yields the light value.
    QColor in(Appearance appearance) const { return appearance == Appearance::dark ? dark : light; }
};

// The static inside is built on the first call, which C++ guarantees happens once even when
// threads race, and the returned reference stays valid afterwards. The other surface functions
// follow the same pattern.
const Surface& canvasSurface()
{
    static const Surface c{srgb(0.969, 0.953, 0.965), srgb(0.071, 0.051, 0.082)};
    return c;
}
const Surface& chromeSurface()
{
    static const Surface c{srgb(1, 1, 1), srgb(0.106, 0.075, 0.125)};
    return c;
}
const Surface& secondaryChromeSurface()
{
    static const Surface c{srgb(0.988, 0.969, 0.98), srgb(0.129, 0.09, 0.157)};
    return c;
}
const Surface& cardSurface()
{
    static const Surface c{srgb(1, 1, 1), srgb(0.141, 0.102, 0.169)};
    return c;
}
const Surface& dividerSurface()
{
    static const Surface c{srgb(0.922, 0.863, 0.894), srgb(0.196, 0.141, 0.231)};
    return c;
}
const Surface& inputSurface()
{
    static const Surface c{srgb(0.961, 0.925, 0.945), srgb(0.169, 0.122, 0.204)};
    return c;
}
// The comments card: blush in the light look, obsidian in the dark one.
const Surface& footerCardSurface()
{
    static const Surface c{srgb(1, 0.976, 0.988), srgb(0.086, 0.063, 0.106)};
    return c;
}
const Surface& footerDividerSurface()
{
    static const Surface c{srgb(0.953, 0.863, 0.906), srgb(0.184, 0.125, 0.22)};
    return c;
}

QColor accentColor()
{
    return electricQuil.toQColor();
}
QColor popColor()
{
    return quilPop.toQColor();
}
QColor inkPlumColor()
{
    return inkPlum.toQColor();
}

// Has to name each role whose case in color(role, appearance) depends on the appearance. A role
// left out would be resolved as light by the one-argument color(): without text here, a dark
// window would get ink plum letters.
bool differsByAppearance(ColorRole role)
{
    switch (role) {
    case ColorRole::canvas:
    case ColorRole::chrome:
    case ColorRole::secondaryChrome:
    case ColorRole::card:
    case ColorRole::divider:
    case ColorRole::input:
    case ColorRole::text:
    case ColorRole::secondaryText:
    case ColorRole::footerCard:
    case ColorRole::footerDivider:
    case ColorRole::footerText:
    case ColorRole::footerAccent: return true;
    // Because of this default, the compiler does not point out a newly added role; it counts as
    // the same in both appearances until it is listed above.
    default: return false;
    }
}

} // namespace

// The end points are the rectangle's own corners in painter coordinates, so a gradient fits just
// the shape it was made for. A rectangle at (0, 0) sized 100 by 40 blends from (0, 0) to (100,
// 40).
QLinearGradient primaryGradient(const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, accentColor());
    gradient.setColorAt(1, popColor());
    return gradient;
}

QPalette palette(Appearance appearance)
{
    // The initializers must keep the order in which PaletteColors declares its fields, and a field
    // left out would be an invalid QColor. The bevel shades are derived: lighter(140) takes the
    // dark divider's brightness from 0.231 to about 0.323, and darker(130) takes the light
    // divider's from 0.922 to about 0.709.
    const PaletteColors c = appearance == Appearance::dark ? PaletteColors{.window = chromeSurface().dark,
                                                                           .base = inputSurface().dark,
                                                                           .alternate = secondaryChromeSurface().dark,
                                                                           .button = secondaryChromeSurface().dark,
                                                                           .tooltip = cardSurface().dark,
                                                                           .mid = dividerSurface().dark,
                                                                           .dark = canvasSurface().dark,
                                                                           .light = dividerSurface().dark.lighter(140),
                                                                           .text = pureWhite.toQColor(),
                                                                           .link = popColor(),
                                                                           .visitedLink = quilNeon.toQColor()}
                                                           : PaletteColors{.window = chromeSurface().light,
                                                                           .base = inputSurface().light,
                                                                           .alternate = secondaryChromeSurface().light,
                                                                           .button = secondaryChromeSurface().light,
                                                                           .tooltip = cardSurface().light,
                                                                           .mid = dividerSurface().light,
                                                                           .dark = dividerSurface().light.darker(130),
                                                                           .light = chromeSurface().light,
                                                                           .text = inkPlumColor(),
                                                                           .link = accentColor(),
                                                                           .visitedLink = quilHover.toQColor()};

    // Without a colour group, setColor() writes the active, inactive and disabled groups alike, so
    // these calls fill the palette for all three.
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.alternate);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::PlaceholderText, withOpacity(c.text, 0.5));
    p.setColor(QPalette::Button, c.button);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::BrightText, pureWhite.toQColor());
    p.setColor(QPalette::ToolTipBase, c.tooltip);
    p.setColor(QPalette::ToolTipText, c.text);
    p.setColor(QPalette::Light, c.light);
    // Derived from Mid rather than stored. In the dark look its brightness goes from 0.231 to
    // about 0.254, which lies between Mid and Light.
    p.setColor(QPalette::Midlight, c.mid.lighter(110));
    p.setColor(QPalette::Mid, c.mid);
    p.setColor(QPalette::Dark, c.dark);
    p.setColor(QPalette::Shadow, inkPlumColor());
    p.setColor(QPalette::Highlight, accentColor());
    p.setColor(QPalette::HighlightedText, pureWhite.toQColor());
    p.setColor(QPalette::Link, c.link);
    p.setColor(QPalette::LinkVisited, c.visitedLink);
    // Must come after the calls above, which also write the disabled group and would otherwise
    // overwrite these faded texts.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, withOpacity(c.text, 0.4));
    return p;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can report a
// role without a colour.
QColor color(ColorRole role, Appearance appearance)
{
    const bool dark = appearance == Appearance::dark;
    switch (role) {
    case ColorRole::canvas: return canvasSurface().in(appearance);
    case ColorRole::chrome: return chromeSurface().in(appearance);
    case ColorRole::secondaryChrome: return secondaryChromeSurface().in(appearance);
    case ColorRole::card: return cardSurface().in(appearance);
    case ColorRole::divider: return dividerSurface().in(appearance);
    case ColorRole::input: return inputSurface().in(appearance);
    case ColorRole::text: return dark ? pureWhite.toQColor() : inkPlumColor();
    case ColorRole::secondaryText: return withOpacity(dark ? pureWhite.toQColor() : inkPlumColor(), 0.5);
    case ColorRole::onAccent: return pureWhite.toQColor();
    case ColorRole::accent: return accentColor();
    case ColorRole::pop: return popColor();
    case ColorRole::scrim: return inkPlumColor();
    case ColorRole::warning: return QColor(255, 149, 0);
    case ColorRole::destructive: return QColor(255, 59, 48);
    case ColorRole::success: return QColor(52, 199, 89);
    case ColorRole::canvasMark: return pureWhite.toQColor();
    case ColorRole::canvasShade: return QColor(0, 0, 0);
    case ColorRole::checkerLight: return QColor::fromRgbF(0.96f, 0.96f, 0.96f);
    case ColorRole::checkerDark: return QColor::fromRgbF(0.86f, 0.86f, 0.86f);
    // Being translucent, the tint and the accent border blend with whatever surface lies beneath,
    // which lets one value serve both appearances.
    case ColorRole::tint: return withOpacity(accentColor(), 0.11);
    case ColorRole::accentBorder: return withOpacity(accentColor(), 0.3);
    case ColorRole::caution: return butterYellow.toQColor();
    case ColorRole::information: return skyElectric.toQColor();
    case ColorRole::footerCard: return footerCardSurface().in(appearance);
    case ColorRole::footerDivider: return footerDividerSurface().in(appearance);
    case ColorRole::footerText: return dark ? QColor::fromRgbF(0.98f, 0.96f, 0.97f) : inkPlumColor();
    // Both the base colour and the opacity change with the appearance.
    case ColorRole::footerAccent: return dark ? withOpacity(popColor(), 0.78) : withOpacity(accentColor(), 0.75);
    case ColorRole::lensBackdrop: return QColor::fromRgbF(0.95f, 0.95f, 0.95f, 1);
    case ColorRole::trayInkLight: return pureWhite.toQColor();
    case ColorRole::trayInkDark: return QColor(0x1c, 0x1c, 0x1e);
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return accentColor();
}

QColor color(ColorRole role)
{
    // The light passed for the other roles is arbitrary, as both appearances give them the same
    // colour. Asking for accent, for example, never touches AppearanceValue.
    return color(role, differsByAppearance(role) ? AppearanceValue::shared().appearance() : Appearance::light);
}

QFont roundedFont(double size, FontWeight weight)
{
    return Fonts::make(size, weight, FontDesign::rounded);
}

} // namespace quillora::QuilloraTheme
