#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>

namespace quillora {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
enum class FontDesign { standard, rounded, monospaced };

// The one place that builds fonts. Sizes are logical pixels. Fonts carry point sizes computed
// for the 96-dpi devices that every renderer draws into (QImage's default resolution), so the
// same font measures and draws alike; measuring always goes through referenceDevice().
namespace Fonts {

QFont make(double pixelSize, FontWeight weight = FontWeight::regular, FontDesign design = FontDesign::standard);

// The same for one text: the rounded design only when its face has every letter of the text, so a
// Russian or Chinese heading is drawn in one face instead of rounded Latin and digits among others.
QFont make(double pixelSize, FontWeight weight, FontDesign design, const QString& text);

// The "rounded" design: Quicksand when installed, else the system sans.
QString roundedFamily();
// Whether the rounded face has every letter and digit of the text.
bool roundedCovers(const QString& text);
// The Chinese face with real weights the fonts of the Chinese interface fall back to, or empty
// when none is installed.
QString cjkFamily();

QFont::Weight qtWeight(FontWeight weight);

// The device fonts are measured against (96 dpi, like every QImage the renderers make).
QPaintDevice* referenceDevice();
QFontMetricsF metrics(const QFont& font);

// Width of a single line of text and the font's line height.
QSizeF measureLine(const QString& text, const QFont& font);

} // namespace Fonts
} // namespace quillora
