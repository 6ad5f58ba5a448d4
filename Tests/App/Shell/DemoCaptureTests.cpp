/*
 * Checks the demo capture in two steps: first the drawn mockup, by sampling single pixels, then
 * the records that creating it leaves in a library, with their title, size, scale and annotations.
 * The language manager is shared by the process, so the second test sets it before each creation.
 */
#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"
#include "Shell/DemoCapture.h"
#include "Storage/CaptureLibraryStore.h"
#include "Theme/QuilloraTheme.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillora {
namespace {

TEST(DemoCapture, MockupHasTheBandCardsAndButtonWhereTheEditorShowsThem)
{
    const auto image = DemoCapture::makeMockupImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(1440, 860));
    // Logical points at scale 2: band 0–60, first card from 100, button 60,83 120×32.
    EXPECT_EQ(image->pixel(700, 100), (QColor::fromRgbF(0.09f, 0.06f, 0.11f)).rgb());
    // Pixels are halved to get points: 200,800 is 100,400, on the background below the cards.
    EXPECT_EQ(image->pixel(200, 800), (QColor::fromRgbF(0.97f, 0.95f, 0.97f)).rgb());
    EXPECT_EQ(image->pixel(100, 600), qRgb(255, 255, 255));
    EXPECT_EQ(image->pixel(1000, 600), qRgb(255, 255, 255));
    // Point 120,85 is inside the button, which spans 83 to 115 downwards, but above the card's top
    // at 100. The next sample, at 112.5, is below it.
    EXPECT_EQ(image->pixel(240, 170), (QuilloraTheme::color(QuilloraTheme::ColorRole::accent)).rgb())
        << "above the card";
    EXPECT_EQ(image->pixel(240, 225), (QuilloraTheme::color(QuilloraTheme::ColorRole::accent)).rgb()) << "on the card";
}

TEST(DemoCapture, TwoDemosAreTwoCapturesWithCommentsInTheLanguageOfTheirMaking)
{
    QTemporaryDir folder;
    CaptureLibraryStore library(folder.path());
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::de));
    NumberingOptions letters;
    letters.style = NumberingStyle::uppercaseLetters;
    const auto first = DemoCapture::create(library, letters);
    ASSERT_TRUE(first) << first.error().message.toStdString();
    // Switched before the German record is read back, so a comment resolved on reading would come
    // out in English.
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    const auto second = DemoCapture::create(library, {});
    ASSERT_TRUE(second);
    EXPECT_EQ(library.items().size(), 2);
    EXPECT_EQ(first->title, L10n::resolve(L10nKey::demoTitle, AppLanguage::de));
    EXPECT_EQ(second->title, QStringLiteral("UI Demo Mockup"));
    EXPECT_EQ(first->pixelWidth, 1440);
    EXPECT_EQ(first->scaleFactor, 2);

    const AnnotationDocumentState german = library.loadDocumentState(first->id);
    ASSERT_EQ(german.annotations.size(), 3);
    EXPECT_EQ(german.numberingOptions.style, NumberingStyle::uppercaseLetters);
    const auto& pin = std::get<AnnotationKind::NumberedPin>(german.annotations.at(0).kind.payload);
    EXPECT_EQ(pin.position, Point(165, 125));
    // In points, 120,96 lies inside the button's 60–180 by 83–115.
    EXPECT_EQ(pin.anchorPoint, Point(120, 96));
    // Shows that the two languages differ, without which the next check would prove little.
    EXPECT_NE(pin.comment, L10n::resolve(L10nKey::demoPin1, AppLanguage::en)) << "stays German";
    EXPECT_EQ(pin.comment, L10n::resolve(L10nKey::demoPin1, AppLanguage::de));
}

} // namespace
} // namespace quillora
