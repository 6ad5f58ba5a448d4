#include "App/Theme/LookFixture.h"

#include "Editor/Controls/SegmentedPicker.h"
#include "Support/Contrast.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/BorderedButton.h"

#include <QMenu>
#include <QToolButton>

#include <cstdlib>

namespace quillora::test {
namespace {

using QuilloraTheme::ColorRole;

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
           && std::abs(a.blue() - b.blue()) <= 3;
}

// A face pixel of a widget as a grab of its window shows it: near the top edge, clear of text
// and frame.
QColor facePixel(QWidget& widget, QWidget& window)
{
    const QImage shot = window.grab().toImage();
    const QPoint at = widget.mapTo(&window, QPoint(widget.width() / 2, 4));
    return shot.pixelColor(at * shot.devicePixelRatio());
}

class PaintedControlsTest : public LookTest, public ::testing::WithParamInterface<AppThemeMode> {
protected:
    Appearance appearance() const
    {
        return GetParam() == AppThemeMode::obsidianDark ? Appearance::dark : Appearance::light;
    }
};

// The chosen segment of a segmented picker stands out from the others in both themes, in the
// theme's accent.
TEST_P(PaintedControlsTest, TheChosenSegmentStandsOutFromTheOthers)
{
    apply(Look{GetParam(), AppLanguage::en, 1});
    QWidget window;
    auto* picker =
        new SegmentedPicker({QStringLiteral("Pixelate"), QStringLiteral("Blur"), QStringLiteral("Solid")}, &window);
    picker->setGeometry(10, 10, 300, 26);
    picker->setCurrentIndex(1);
    window.resize(320, 46);
    window.show();
    settle();
    const QColor chosen = facePixel(*picker->segment(1), window);
    for (int unchosen : {0, 2}) {
        const QColor other = facePixel(*picker->segment(unchosen), window);
        EXPECT_GE(contrast(chosen, other), 3.0)
            << chosen.name().toStdString() << " against " << other.name().toStdString();
    }
    EXPECT_TRUE(near(chosen, QuilloraTheme::color(ColorRole::accent, appearance()))) << chosen.name().toStdString();
}

// A painted button takes its face from the theme when painted, so one shown across a theme change
// paints the new theme's face (a plain button with a style sheet kept the old one).
TEST_P(PaintedControlsTest, APaintedButtonRepaintsInTheNewTheme)
{
    const AppThemeMode other =
        GetParam() == AppThemeMode::obsidianDark ? AppThemeMode::blushLight : AppThemeMode::obsidianDark;
    apply(Look{other, AppLanguage::en, 1});
    QWidget window;
    auto* button = new BorderedButton(&window);
    button->setTone(BorderedButton::Tone::destructive);
    button->setText(QStringLiteral("Clear Unpinned"));
    button->setGeometry(10, 10, 140, 26);
    window.resize(160, 46);
    window.show();
    settle();
    const QColor before = facePixel(*button, window);
    apply(Look{GetParam(), AppLanguage::en, 1});
    settle();
    const QColor after = facePixel(*button, window);
    EXPECT_TRUE(near(after, QuilloraTheme::color(ColorRole::card, appearance()))) << after.name().toStdString();
    EXPECT_GE(contrast(after, before), 3.0) << after.name().toStdString() << " after " << before.name().toStdString();
    EXPECT_EQ(button->foreground(), QuilloraTheme::color(ColorRole::destructive, appearance()));
}

// A menu of choices marks only the chosen one, with a check mark that reads on the menu; the
// others have nothing beside them, not an empty box each.
TEST_P(PaintedControlsTest, AChoiceMenuMarksOnlyTheChosenItem)
{
    apply(Look{GetParam(), AppLanguage::en, 1});
    QMenu menu;
    QList<QAction*> choices;
    for (const char* name : {"Card (universal)", "Image + Text", "Image Only"}) {
        QAction* action = menu.addAction(QString::fromLatin1(name));
        action->setCheckable(true);
        choices << action;
    }
    choices[1]->setChecked(true);
    menu.popup(QPoint(0, 0));
    settle();
    const QImage shot = menu.grab().toImage();
    saveForInspection(shot, QStringLiteral("menu-choices-%1").arg(rawValue(GetParam())));
    for (QAction* action : choices) {
        SCOPED_TRACE(action->text().toStdString());
        // The mark's column: from the menu's left edge to where the text begins.
        const QRect row = menu.actionGeometry(action);
        const QColor background = shot.pixelColor(row.right() - 4, row.center().y());
        double strongest = 1;
        for (int y = row.top() + 2; y < row.bottom() - 1; ++y)
            for (int x = row.left() + 2; x < row.left() + 24; ++x)
                strongest = std::max(strongest, contrast(shot.pixelColor(x, y), background));
        if (action->isChecked())
            EXPECT_GE(strongest, 3.0);
        else
            EXPECT_LT(strongest, 1.1);
    }
    menu.close();
}

INSTANTIATE_TEST_SUITE_P(Themes, PaintedControlsTest,
                         ::testing::Values(AppThemeMode::blushLight, AppThemeMode::obsidianDark),
                         [](const auto& info) { return rawValue(info.param).toStdString(); });

} // namespace
} // namespace quillora::test
