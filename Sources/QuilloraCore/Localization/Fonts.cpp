/*
 * Builds fonts and measures text with them. make picks a family by design, adds a Chinese fallback
 * when that language is active, and turns logical pixels into points for 96 dpi. metrics and
 * measureLine measure against referenceDevice, which has that same resolution, so the numbers
 * agree with what is drawn at 96 dpi. The rounded and Chinese families are looked up once and kept
 * for the life of the process, and the lookup needs a QGuiApplication to exist.
 */
#include "Localization/Fonts.h"

#include "Localization/LocalizationManager.h"

#include <QFontDatabase>
#include <QImage>
#include <QRawFont>

namespace quillora::Fonts {

namespace {
constexpr double kReferenceDpi = 96.0;
}

QFont::Weight qtWeight(FontWeight weight)
{
    switch (weight) {
    case FontWeight::ultraLight: return QFont::ExtraLight;
    case FontWeight::thin: return QFont::Thin;
    case FontWeight::light: return QFont::Light;
    case FontWeight::regular: return QFont::Normal;
    case FontWeight::medium: return QFont::Medium;
    case FontWeight::semibold: return QFont::DemiBold;
    case FontWeight::bold: return QFont::Bold;
    case FontWeight::heavy: return QFont::ExtraBold;
    case FontWeight::black: return QFont::Black;
    }
    return QFont::Normal;
}

QString roundedFamily()
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        if (families.contains(QStringLiteral("Quicksand")))
            return QStringLiteral("Quicksand");
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

QString cjkFamily()
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* candidate : {"Noto Sans CJK SC", "Source Han Sans SC", "Noto Sans SC"})
            if (families.contains(QLatin1String(candidate)))
                return QString::fromLatin1(candidate);
        return QString();
    }();
    return family;
}

bool roundedCovers(const QString& text)
{
    static const QRawFont face = QRawFont::fromFont(QFont(roundedFamily()));
    // Whole code points are tested, as a rare Chinese character can take two QChars that mean
    // nothing alone. Spaces and punctuation are not required of the face, and an empty text counts
    // as covered.
    for (const char32_t c : text.toUcs4())
        if (QChar::isLetterOrNumber(c) && !face.supportsCharacter(c))
            return false;
    return true;
}

QFont make(double pixelSize, FontWeight weight, FontDesign design)
{
    QFont font;
    switch (design) {
    case FontDesign::standard: font = QFontDatabase::systemFont(QFontDatabase::GeneralFont); break;
    case FontDesign::rounded: font = QFont(roundedFamily()); break;
    case FontDesign::monospaced: font = QFontDatabase::systemFont(QFontDatabase::FixedFont); break;
    }
    // In Chinese, Chinese falls back to a face with real weights, so bold Chinese is drawn bold.
    // Only there: a second family changes the font's line height in every other language.
    if (LocalizationManager::shared().activeLanguage() == AppLanguage::zh && !cjkFamily().isEmpty())
        font.setFamilies({font.family(), cjkFamily()});
    // At 96 dpi a point is 96/72 pixels, so 16 pixels become 12 points. Qt rejects sizes of zero
    // or less, hence 1 point for them.
    font.setPointSizeF(pixelSize > 0 ? pixelSize * 72.0 / kReferenceDpi : 1.0);
    font.setWeight(qtWeight(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont make(double pixelSize, FontWeight weight, FontDesign design, const QString& text)
{
    // One missing letter moves the whole text to the standard design; other designs are passed on
    // unchecked.
    return make(pixelSize, weight,
                design == FontDesign::rounded && !roundedCovers(text) ? FontDesign::standard : design);
}

QPaintDevice* referenceDevice()
{
    // QImage's default resolution is 96 dpi (3780 dots per metre); one tiny image serves
    // every measurement.
    static QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return &device;
}

QFontMetricsF metrics(const QFont& font)
{
    return QFontMetricsF(font, referenceDevice());
}

QSizeF measureLine(const QString& text, const QFont& font)
{
    // The height is that of the font, not of the glyphs, so an empty text has width 0 but a full
    // line's height.
    const QFontMetricsF m = metrics(font);
    return QSizeF(m.horizontalAdvance(text), m.height());
}

} // namespace quillora::Fonts
