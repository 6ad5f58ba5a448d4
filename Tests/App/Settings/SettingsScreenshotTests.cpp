#include "SettingsWindowFixture.h"

#include "Settings/SettingsWindowController.h"
#include "Support/TestDesktopWindows.h"
#include "Widgets/HidingWindow.h"

#include <QCoreApplication>
#include <QScrollArea>

using namespace quillora;
using namespace quillora::test;

namespace {

using SettingsScreenshotTest = SettingsWindowFixture;

// Not compared: saved for a person to look at, in both brand themes and at both ends of the scale.
TEST_F(SettingsScreenshotTest, BothThemesAtBothScaleEnds)
{
    addCaptures(3, 1);
    settings->setSaveDirectoryPath("/home/someone/Pictures/Screenshots/Quillora exports for the design review");
    SettingsWindowController controller(*settings, *library, test::hotKeys(), test::desktopWindows(), services());
    controller.show();
    for (const AppThemeMode theme : {AppThemeMode::obsidianDark, AppThemeMode::blushLight}) {
        for (const double scale : {0.85, 1.5}) {
            settings->setAppTheme(theme);
            settings->setUiScale(scale);
            QCoreApplication::processEvents();
            const QString name = QStringLiteral("settings-%1-%2").arg(rawValue(theme)).arg(int(scale * 100));
            const QImage window = controller.window()->grab().toImage();
            EXPECT_EQ(window.size(), QSize(560, 700));
            saveForInspection(window, name);
            // The whole form, also what lies below the fold.
            QWidget* form = controller.view()->scrollArea()->widget();
            // Rows wrap rather than push the form wider than the window.
            EXPECT_LE(form->width(), controller.view()->scrollArea()->viewport()->width()) << name.toStdString();
            saveForInspection(form->grab().toImage(), name + QStringLiteral("-form"));
        }
    }
    settings->setUiScale(1.0);
}

} // namespace
