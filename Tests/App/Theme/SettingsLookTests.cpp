#include "App/Theme/LookFixture.h"

#include "Support/Contrast.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/CheckBox.h"
#include "Widgets/CheckBoxFace.h"
#include "Widgets/Wordmark.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>

#include <cmath>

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
    const auto shownColour = [](const QLabel* label) { return label->palette().color(label->foregroundRole()); };
    for (const char* name : {"iconNote", "uiScaleHint", "languageHint", "fileNameExample", "pinnedHint",
                             "onboardingLabel", "replaceInstructions"}) {
        const auto* label = view.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(shownColour(label), QuilloraTheme::color(ColorRole::secondaryText, appearance)) << name;
    }
    for (const QLabel* title : view.findChildren<QLabel*>(QStringLiteral("sectionTitle")))
        EXPECT_EQ(shownColour(title), QuilloraTheme::color(ColorRole::text, appearance)) << title->text().toStdString();

    EXPECT_EQ(view.findChildren<Wordmark*>().size(), 1);
    for (const QLabel* label : view.findChildren<QLabel*>())
        EXPECT_FALSE(label->text() == QStringLiteral("Quil") || label->text() == QStringLiteral("lora"));

    EXPECT_TRUE(view.findChildren<QPushButton*>().isEmpty());
}

// Every toggle of the form is the check box of the style bar: its box stands out from its card, on
// or off, and its tick from the box's fill, at both ends of the interface scale and in between.
TEST_P(SettingsLookTest, TogglesAndTheirTicksReadAtEveryScale)
{
    for (const double scale : {0.85, 1.0, 1.5}) {
        SCOPED_TRACE(scale);
        apply(Look{GetParam(), AppLanguage::en, scale});
        QWidget* form = static_cast<SettingsView&>(build(Window::settings)).scrollArea()->widget();
        const QList<CheckBox*> boxes = form->findChildren<CheckBox*>();
        ASSERT_EQ(boxes.size(), 6);
        for (const bool checked : {false, true}) {
            for (CheckBox* box : boxes) {
                const QSignalBlocker blocker(box);
                box->setChecked(checked);
            }
            settle();
            const QImage image = form->grab().toImage();
            for (const CheckBox* toggle : boxes) {
                SCOPED_TRACE(toggle->objectName().toStdString() + (checked ? " on" : " off"));
                const int side = int(CheckBoxFace::side(toggle->font()));
                const QRect box(toggle->mapTo(form, QPoint(int(std::lround((toggle->width() - side) / 2.0)),
                                                           int(std::lround((toggle->height() - side) / 2.0)))),
                                QSize(side, side));
                if (toggle == boxes.first())
                    saveForInspection(
                        image.copy(box.adjusted(-12, -6, 12, 6)),
                        QStringLiteral("settings-toggle-%1-%2-%3")
                            .arg(rawValue(GetParam()), checked ? QStringLiteral("on") : QStringLiteral("off"))
                            .arg(int(scale * 100)));
                expectCheckBoxReads(image, box, image.pixelColor(toggle->mapTo(form, QPoint(0, toggle->height() / 2))),
                                    checked);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, SettingsLookTest,
                         ::testing::Values(AppThemeMode::blushLight, AppThemeMode::obsidianDark),
                         [](const auto& info) { return rawValue(info.param).toStdString(); });

} // namespace
} // namespace quillora::test
