#include "Theme/QuilloraTheme.h"

#include "Theme/AppearanceValue.h"

namespace quillora::QuilloraTheme {

namespace {

QColor srgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), 1.0f);
}

// The colours a palette is made of, per appearance.
struct PaletteColors {
    QColor window, base, alternate, button, tooltip, mid, dark, light, text, link, visitedLink;
};

} // namespace

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

const QColor& lightCanvasBG()
{
    static const QColor c = srgb(0.969, 0.953, 0.965);
    return c;
}
const QColor& darkCanvasBG()
{
    static const QColor c = srgb(0.071, 0.051, 0.082);
    return c;
}
const QColor& lightChromeBG()
{
    static const QColor c = srgb(1, 1, 1);
    return c;
}
const QColor& darkChromeBG()
{
    static const QColor c = srgb(0.106, 0.075, 0.125);
    return c;
}
const QColor& lightSecondaryChromeBG()
{
    static const QColor c = srgb(0.988, 0.969, 0.98);
    return c;
}
const QColor& darkSecondaryChromeBG()
{
    static const QColor c = srgb(0.129, 0.09, 0.157);
    return c;
}
const QColor& lightCardBG()
{
    static const QColor c = srgb(1, 1, 1);
    return c;
}
const QColor& darkCardBG()
{
    static const QColor c = srgb(0.141, 0.102, 0.169);
    return c;
}
const QColor& lightDivider()
{
    static const QColor c = srgb(0.922, 0.863, 0.894);
    return c;
}
const QColor& darkDivider()
{
    static const QColor c = srgb(0.196, 0.141, 0.231);
    return c;
}
const QColor& lightInputBG()
{
    static const QColor c = srgb(0.961, 0.925, 0.945);
    return c;
}
const QColor& darkInputBG()
{
    static const QColor c = srgb(0.169, 0.122, 0.204);
    return c;
}

const AdaptiveColor& adaptiveCanvasColor()
{
    static const AdaptiveColor c{lightCanvasBG(), darkCanvasBG()};
    return c;
}

const AdaptiveColor& adaptiveChromeColor()
{
    static const AdaptiveColor c{lightChromeBG(), darkChromeBG()};
    return c;
}

const AdaptiveColor& adaptiveSecondaryChromeColor()
{
    static const AdaptiveColor c{lightSecondaryChromeBG(), darkSecondaryChromeBG()};
    return c;
}

const AdaptiveColor& adaptiveCardColor()
{
    static const AdaptiveColor c{lightCardBG(), darkCardBG()};
    return c;
}

const AdaptiveColor& adaptiveDividerColor()
{
    static const AdaptiveColor c{lightDivider(), darkDivider()};
    return c;
}

const AdaptiveColor& adaptiveInputColor()
{
    static const AdaptiveColor c{lightInputBG(), darkInputBG()};
    return c;
}

const AdaptiveColor& canvasBackground()
{
    return adaptiveCanvasColor();
}
const AdaptiveColor& chromeBackground()
{
    return adaptiveChromeColor();
}
const AdaptiveColor& secondaryChromeBackground()
{
    return adaptiveSecondaryChromeColor();
}
const AdaptiveColor& cardBackground()
{
    return adaptiveCardColor();
}
const AdaptiveColor& dividerColor()
{
    return adaptiveDividerColor();
}
const AdaptiveColor& inputBackground()
{
    return adaptiveInputColor();
}

const QColor& blushFooterBG()
{
    static const QColor c = srgb(1, 0.976, 0.988);
    return c;
}
const QColor& blushDivider()
{
    static const QColor c = srgb(0.953, 0.863, 0.906);
    return c;
}
const QColor& obsidianFooterBG()
{
    static const QColor c = srgb(0.086, 0.063, 0.106);
    return c;
}
const QColor& obsidianDivider()
{
    static const QColor c = srgb(0.184, 0.125, 0.22);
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
QColor blushColor()
{
    return quilBlush.toQColor();
}
QColor inkPlumColor()
{
    return inkPlum.toQColor();
}
QColor subtleTintBackground()
{
    return withOpacity(accentColor(), 0.11);
}
QColor subtleBorder()
{
    return withOpacity(accentColor(), 0.3);
}

QLinearGradient primaryGradient(const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, accentColor());
    gradient.setColorAt(1, popColor());
    return gradient;
}

QPalette palette(Appearance appearance)
{
    const PaletteColors c = appearance == Appearance::dark ? PaletteColors{.window = darkChromeBG(),
                                                                           .base = darkInputBG(),
                                                                           .alternate = darkSecondaryChromeBG(),
                                                                           .button = darkSecondaryChromeBG(),
                                                                           .tooltip = darkCardBG(),
                                                                           .mid = darkDivider(),
                                                                           .dark = darkCanvasBG(),
                                                                           .light = darkDivider().lighter(140),
                                                                           .text = pureWhite.toQColor(),
                                                                           .link = popColor(),
                                                                           .visitedLink = quilNeon.toQColor()}
                                                           : PaletteColors{.window = lightChromeBG(),
                                                                           .base = lightInputBG(),
                                                                           .alternate = lightSecondaryChromeBG(),
                                                                           .button = lightSecondaryChromeBG(),
                                                                           .tooltip = lightCardBG(),
                                                                           .mid = lightDivider(),
                                                                           .dark = lightDivider().darker(130),
                                                                           .light = lightChromeBG(),
                                                                           .text = inkPlumColor(),
                                                                           .link = accentColor(),
                                                                           .visitedLink = quilHover.toQColor()};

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
    p.setColor(QPalette::Midlight, c.mid.lighter(110));
    p.setColor(QPalette::Mid, c.mid);
    p.setColor(QPalette::Dark, c.dark);
    p.setColor(QPalette::Shadow, inkPlumColor());
    p.setColor(QPalette::Highlight, accentColor());
    p.setColor(QPalette::HighlightedText, pureWhite.toQColor());
    p.setColor(QPalette::Link, c.link);
    p.setColor(QPalette::LinkVisited, c.visitedLink);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, withOpacity(c.text, 0.4));
    return p;
}

QColor color(ColorRole role, Appearance appearance)
{
    const bool dark = appearance == Appearance::dark;
    switch (role) {
    case ColorRole::canvas: return adaptiveCanvasColor().resolved(appearance);
    case ColorRole::chrome: return adaptiveChromeColor().resolved(appearance);
    case ColorRole::secondaryChrome: return adaptiveSecondaryChromeColor().resolved(appearance);
    case ColorRole::card: return adaptiveCardColor().resolved(appearance);
    case ColorRole::divider: return adaptiveDividerColor().resolved(appearance);
    case ColorRole::input: return adaptiveInputColor().resolved(appearance);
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
    }
    return accentColor();
}

QColor color(ColorRole role)
{
    return color(role, AppearanceValue::shared().appearance());
}

QFont roundedFont(double size, FontWeight weight)
{
    return Fonts::make(size, weight, FontDesign::rounded);
}

} // namespace quillora::QuilloraTheme
