#pragma once

#include "Localization/Fonts.h"
#include "Models/ColorRGBA.h"
#include "Theme/Appearance.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPalette>
#include <QRectF>

// The visual identity in one place: the brand colours, every colour the program draws with named
// by its role, the accent gradient, the palettes, the rounded font and the application icon's
// resource name. Read-only; any thread may read it.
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
    tint, // the accent's faint fill behind a selected or hovered item
    accentBorder, // the accent's soft outline of cards and fields
    caution, // a toast about something that went wrong
    information, // a toast that only informs
    footerCard, // the comments card under an exported capture: its face, divider, text and accent
    footerDivider,
    footerText,
    footerAccent,
    lensBackdrop, // behind a magnifier lens where it reaches past the capture
    trayInkLight, // the tray symbol on a dark panel, and on a light one
    trayInkDark,
};

// The role's colour in an appearance, and in the appearance the program draws in now (read only
// for the roles that differ between the appearances, so painters on any thread may ask for the rest).
QColor color(ColorRole role, Appearance appearance);
QColor color(ColorRole role);

// Accent to pop colour, from the top-left to the bottom-right corner of the filled shape.
QLinearGradient primaryGradient(const QRectF& rect);

// The application palette of an appearance, built from the surface and brand colours.
QPalette palette(Appearance appearance);

// The brand's rounded design at a size in logical pixels.
QFont roundedFont(double size, FontWeight weight);

// Name (without extension) of the image that becomes the application icon, in every mode.
inline constexpr const char* appIconResourceName = "AppIconLight";

} // namespace quillora::QuilloraTheme
