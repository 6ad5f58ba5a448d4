// Fonts that cover the script: a heading is drawn in one face in every language, and bold Chinese
// comes from a face that has a bold, instead of regular glyphs beside emboldened Latin.
#include "Localization/Fonts.h"
#include "Localization/LocalizationCatalog.h"
#include "Localization/LocalizationManager.h"
#include "Theme/QuilTextStyle.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QSet>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace quillora;

namespace {

// The faces the text's glyphs are drawn from, as Qt lays it out on one line.
QSet<QString> facesOf(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font, Fonts::referenceDevice());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QSet<QString> faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        faces.insert(run.rawFont().familyName());
    return faces;
}

bool hasRealBold(const QString& family)
{
    for (const QString& style : QFontDatabase::styles(family))
        if (QFontDatabase::weight(family, style) >= QFont::Bold)
            return true;
    return false;
}

// The rounded face has Latin letters and digits only: a Russian heading in it showed "Quillora"
// and the digits rounded among Cyrillic of another face. Chinese headings keep their Latin words
// in the Latin face and draw the Chinese in a face with a real bold.
TEST(ScriptFonts, HeadingsAreDrawnInOneFaceInEveryLanguage)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Quicksand")));
    const L10nKey headings[] = {L10nKey::onboardingStep1Title, L10nKey::onboardingStep2Title,
                                L10nKey::onboardingStep3Title};
    for (AppLanguage language : AppLanguages::allCases) {
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(language));
        for (L10nKey heading : headings) {
            const QString text = LocalizationCatalog::text(heading, language);
            SCOPED_TRACE(text.toStdString());
            const QFont font = quilFont(QuilTextStyle::title, FontWeight::bold, FontDesign::rounded, 1.5, text);
            const QSet<QString> faces = facesOf(text, font);
            const std::string names = QStringList(faces.begin(), faces.end()).join(QStringLiteral(", ")).toStdString();
            if (language == AppLanguage::zh) {
                EXPECT_TRUE(faces.contains(Fonts::cjkFamily())) << names;
                for (const QString& face : faces)
                    EXPECT_TRUE(hasRealBold(face)) << names;
            } else {
                EXPECT_EQ(faces.size(), 1) << names;
            }
            // The rounded face stays wherever it has the letters.
            const bool latin = language != AppLanguage::ru && language != AppLanguage::zh;
            EXPECT_EQ(faces.contains(QStringLiteral("Quicksand")), latin) << names;
        }
    }
    LocalizationManager::shared().setPreference(AppLanguagePreference::system());
}

TEST(ScriptFonts, RoundedCoversLatinAndDigitsOnly)
{
    const struct {
        const char* text;
        bool covered;
    } rows[] = {
        {"Quillora 1-2-3", true},
        {"Étape 2 · Raccourcis", true},
        {"Größe", true},
        {"Ação", true},
        {"Шаг 2", false},
        {"第 2 步", false},
        {"", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Fonts::roundedCovers(QString::fromUtf8(row.text)), row.covered) << row.text;
}

TEST(ScriptFonts, BoldChineseComesFromAFaceWithABold)
{
    ASSERT_FALSE(Fonts::cjkFamily().isEmpty()) << "scripts/setup.sh installs a Chinese face with weights";
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::zh));
    const QString chinese = QStringLiteral("复制并关闭");
    for (FontDesign design : {FontDesign::standard, FontDesign::rounded}) {
        const QSet<QString> faces = facesOf(chinese, Fonts::make(14, FontWeight::bold, design));
        ASSERT_EQ(faces.size(), 1);
        EXPECT_TRUE(hasRealBold(*faces.begin())) << faces.begin()->toStdString();
    }
    LocalizationManager::shared().setPreference(AppLanguagePreference::system());
}

} // namespace
