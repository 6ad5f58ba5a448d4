/*
 * Builds the settings window in a light and a dark theme and checks its colours and widget kinds
 * against the theme's own table. The test applies a look first, then builds the window, then finds
 * labels by object name and compares the colour each would draw with.
 */
#include "App/Look/LookFixture.h"

#include "Theme/QuilloraTheme.h"
#include "Widgets/Wordmark.h"

#include <QLabel>
#include <QPushButton>

namespace quillora::test {
namespace {

using QuilloraTheme::ColorRole;

class SettingsLookTest : public LookTest, public ::testing::WithParamInterface<AppThemeMode> {};

// Hints and notes are in the secondary text colour, titles in the primary one; the wordmark is the
// one painted word; and no plain Qt push button stands beside the painted ones.
TEST_P(SettingsLookTest, HintsAreSecondaryTheWordmarkIsOneWordAndButtonsArePainted)
{
    apply(Look{GetParam(), AppLanguage::de, 1});
    QWidget& view = build(Window::settings);
    const Appearance appearance = GetParam() == AppThemeMode::obsidianDark ? Appearance::dark : Appearance::light;
    // Asks the label for its own foreground role, so a label switched to another role is judged by
    // the colour it really uses.
    const auto shownColour = [](const QLabel* label) { return label->palette().color(label->foregroundRole()); };
    for (const char* name : {"iconNote", "uiScaleHint", "languageHint", "fileNameExample", "pinnedHint",
                             "onboardingLabel", "replaceInstructions"}) {
        // A label that was renamed or removed gives null here, and the assertion stops the test
        // before the pointer is used.
        const auto* label = view.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(shownColour(label), QuilloraTheme::color(ColorRole::secondaryText, appearance)) << name;
    }
    for (const QLabel* title : view.findChildren<QLabel*>(QStringLiteral("sectionTitle")))
        EXPECT_EQ(shownColour(title), QuilloraTheme::color(ColorRole::text, appearance)) << title->text().toStdString();

    EXPECT_EQ(view.findChildren<Wordmark*>().size(), 1);
    for (const QLabel* label : view.findChildren<QLabel*>())
        EXPECT_FALSE(label->text() == QStringLiteral("Quil") || label->text() == QStringLiteral("lora"));

    // findChildren also matches subclasses, so an empty list means that no widget below the window
    // derives from QPushButton.
    EXPECT_TRUE(view.findChildren<QPushButton*>().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Themes, SettingsLookTest,
                         ::testing::Values(AppThemeMode::blushLight, AppThemeMode::obsidianDark),
                         [](const auto& info) { return rawValue(info.param).toStdString(); });

} // namespace
} // namespace quillora::test
