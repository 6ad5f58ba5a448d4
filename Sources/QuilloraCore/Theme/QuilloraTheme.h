#pragma once

#include "Models/ColorRGBA.h"
#include "Support/Fonts.h"
#include "Theme/AdaptiveColor.h"
#include "Theme/Appearance.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPalette>
#include <QRectF>

// The visual identity in one place: brand colours, the surface colours of both appearances,
// the comments-card colours, the accent colours and gradient of the views, the rounded font and
// the application icon's resource name. Read-only; any thread may read it.
namespace quillora::QuilloraTheme {

// Brand colours (sRGB). Nine of them are the editor's named colours.
inline constexpr ColorRGBA electricQuil = NamedColor::electricQuil;
inline constexpr ColorRGBA quilHover{0.902, 0.118, 0.404, 1};
inline constexpr ColorRGBA quilPop = NamedColor::quil;
inline constexpr ColorRGBA quilNeon{1, 0.122, 0.557, 1};
inline constexpr ColorRGBA quilBlush{1, 0.941, 0.965, 1};
inline constexpr ColorRGBA coralPunch = NamedColor::orange;
inline constexpr ColorRGBA butterYellow = NamedColor::yellow;
inline constexpr ColorRGBA mintPop = NamedColor::green;
inline constexpr ColorRGBA skyElectric = NamedColor::blue;
inline constexpr ColorRGBA orchidViolet = NamedColor::purple;
inline constexpr ColorRGBA inkPlum = NamedColor::black;
inline constexpr ColorRGBA pureWhite = NamedColor::white;

// Surface colours, each built once on first read.
const QColor& lightCanvasBG();
const QColor& darkCanvasBG();
const QColor& lightChromeBG();
const QColor& darkChromeBG();
const QColor& lightSecondaryChromeBG();
const QColor& darkSecondaryChromeBG();
const QColor& lightCardBG();
const QColor& darkCardBG();
const QColor& lightDivider();
const QColor& darkDivider();
const QColor& lightInputBG();
const QColor& darkInputBG();

// The same surfaces as one colour per appearance, resolved where they are drawn.
const AdaptiveColor& adaptiveCanvasColor();
const AdaptiveColor& adaptiveChromeColor();
const AdaptiveColor& adaptiveSecondaryChromeColor();
const AdaptiveColor& adaptiveCardColor();
const AdaptiveColor& adaptiveDividerColor();
const AdaptiveColor& adaptiveInputColor();

// The views' names for the adaptive surfaces (the same shared colours).
const AdaptiveColor& canvasBackground();
const AdaptiveColor& chromeBackground();
const AdaptiveColor& secondaryChromeBackground();
const AdaptiveColor& cardBackground();
const AdaptiveColor& dividerColor();
const AdaptiveColor& inputBackground();

// Comments-card colours: background and divider of the light (blush) and dark (obsidian) card.
const QColor& blushFooterBG();
const QColor& blushDivider();
const QColor& obsidianFooterBG();
const QColor& obsidianDivider();

// The colour at that opacity (0 to 1), its own alpha replaced.
QColor withOpacity(QColor color, double opacity);

// Every colour the views draw with, by role: surfaces, texts, the brand and the states. A view
// names a role, never a colour value, so one list decides the look of both appearances.
enum class ColorRole {
    canvas, // behind the capture
    chrome, // bars and window backgrounds
    secondaryChrome, // the style bar, section backgrounds
    card, // raised cards and popovers
    divider, // hairlines between regions
    input, // fields, hover fills, unselected segments
    text, // primary text and symbols
    secondaryText, // captions, hints, explanations
    onAccent, // text and symbols on the accent gradient or a dark scrim
    accent, // the brand accent (electric quil)
    pop, // the gradient's second colour
    scrim, // ink plum behind toasts and overlays
    warning, // attention: a paused state, a flagged capture
    destructive, // deleting and clearing
    success, // a granted or finished state
    canvasMark, // handles, crop lines and labels drawn over the capture, in either appearance
    canvasShade, // shadows under handles and the dimming outside a crop
    checkerLight, // the transparency checkerboard behind see-through margins
    checkerDark,
};

// The role's colour in an appearance, and in the appearance the program draws in now.
QColor color(ColorRole role, Appearance appearance);
QColor color(ColorRole role);

// Accent colours of the views; each call makes a new value.
QColor accentColor();
QColor popColor();
QColor blushColor();
QColor inkPlumColor();
// The accent colour at opacity 0.11 (tinted fills) and 0.3 (borders).
QColor subtleTintBackground();
QColor subtleBorder();

// Accent to pop colour, from the top-left to the bottom-right corner of the filled shape.
QLinearGradient primaryGradient(const QRectF& rect);

// The application palette of an appearance, built from the surface and brand colours.
QPalette palette(Appearance appearance);

// The brand's rounded design at a size in logical pixels.
QFont roundedFont(double size, FontWeight weight);

// Name (without extension) of the image that becomes the application icon, in every mode.
inline constexpr const char* appIconResourceName = "AppIconLight";

} // namespace quillora::QuilloraTheme
