// Qt's own pop-ups beside our themed windows: menus, tooltips and combo lists take the program's
// theme in both themes (desktop themes give them palettes of their own), and a destructive menu
// item (Delete) is written in the destructive colour.
#include "Support/Contrast.h"
#include "Theme/AppAppearance.h"
#include "Theme/Appearance.h"
#include "Theme/QuilloraTheme.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quillora {
namespace {

TEST(PopupTheme, MenusTooltipsAndComboListsFollowTheThemeAndDeleteIsRed)
{
    // A desktop theme that gives the pop-ups palettes of their own, white ones, as the light
    // desktops' platform themes do.
    QPalette white(Qt::black, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::ToolTipBase, Qt::white);
    white.setColor(QPalette::ToolTipText, Qt::black);
    for (const char* popup : {"QMenu", "QComboBoxPrivateContainer", "QComboBoxListView"})
        QApplication::setPalette(white, popup);
    QToolTip::setPalette(white);

    for (const AppThemeMode mode : {AppThemeMode::obsidianDark, AppThemeMode::blushLight}) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        AppAppearance::applyTheme(mode);
        const bool dark = mode == AppThemeMode::obsidianDark;
        const QPalette theme = QuilloraTheme::palette(dark ? Appearance::dark : Appearance::light);

        EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), theme.color(QPalette::ToolTipBase));
        EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), theme.color(QPalette::ToolTipText));

        QComboBox combo;
        combo.addItems({QStringLiteral("PNG"), QStringLiteral("JPEG")});
        EXPECT_EQ(combo.view()->palette().color(QPalette::Base), theme.color(QPalette::Base));
        EXPECT_EQ(combo.view()->palette().color(QPalette::Text), theme.color(QPalette::Text));

        QMenu menu;
        menu.addAction(QStringLiteral("Duplicate"));
        QAction* remove = menu.addAction(QStringLiteral("Delete"));
        remove->setProperty("destructive", true);
        menu.adjustSize();
        const QImage pixels = menu.grab().toImage();
        const QColor background = pixels.pixelColor(pixels.width() - 4, pixels.height() / 2);
        EXPECT_EQ(test::luminance(background) < 0.2, dark) << background.name().toStdString();
        // The row's ink: its most saturated pixel is the destructive red.
        const QRect row = menu.actionGeometry(remove);
        const QColor red = QuilloraTheme::color(QuilloraTheme::ColorRole::destructive);
        double closest = 1e9;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x) {
                const QColor c = pixels.pixelColor(x, y);
                closest =
                    std::min(closest, std::hypot(c.red() - red.red(), c.green() - red.green(), c.blue() - red.blue()));
            }
        EXPECT_LT(closest, 40) << "no pixel of Delete in the destructive colour";
    }
    // Following the desktop again gives the pop-ups the desktop's own palettes back.
    AppAppearance::applyTheme(AppThemeMode::system);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(Qt::white));
    QComboBox combo;
    EXPECT_EQ(combo.view()->palette().color(QPalette::Base), QColor(Qt::white));
}

// A menu kept across a change of the interface scale (the tray's top menu) is as large as one made
// after it (its submenus, made afresh at each opening), both ways.
TEST(PopupTheme, AKeptMenuTakesANewInterfaceScaleAsANewOneDoes)
{
    QMenu kept;
    kept.addAction(QStringLiteral("Capture area"));
    kept.ensurePolished();
    for (const double scale : {1.5, 1.0, 2.0, 1.0}) {
        SCOPED_TRACE(scale);
        AppAppearance::applyInterfaceScale(scale);
        QMenu fresh;
        fresh.addAction(QStringLiteral("Capture area"));
        fresh.ensurePolished();
        EXPECT_DOUBLE_EQ(kept.font().pointSizeF(), fresh.font().pointSizeF());
        EXPECT_EQ(kept.sizeHint().height(), fresh.sizeHint().height());
    }
}

} // namespace
} // namespace quillora
