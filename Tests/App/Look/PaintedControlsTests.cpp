#include "App/Look/LookFixture.h"

#include "Editor/Controls/SegmentedPicker.h"
#include "Support/Contrast.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/BorderedButton.h"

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

INSTANTIATE_TEST_SUITE_P(Themes, PaintedControlsTest,
                         ::testing::Values(AppThemeMode::blushLight, AppThemeMode::obsidianDark),
                         [](const auto& info) { return rawValue(info.param).toStdString(); });

} // namespace
} // namespace quillora::test
