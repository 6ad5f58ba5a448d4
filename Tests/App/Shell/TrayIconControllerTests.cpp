#include "Localization/LocalizationManager.h"
#include "Platform/TrayHostProbe.h"
#include "Shell/StatusMenuBuilder.h"
#include "Shell/TrayIconController.h"
#include "Support/ManualScheduler.h"
#include "Support/TestEnvironment.h"
#include "Theme/Appearance.h"
#include "Theme/QuilloraTheme.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace quillora {
namespace {

class FakeTrayHostProbe final : public TrayHostProbe {
public:
    bool hostPresent() const override
    {
        ++asked;
        return present;
    }
    bool present = false;
    mutable int asked = 0;
};

TEST(StatusMenuBuilder, BuildsRowsSubmenusAndHandsTheChosenRowOn)
{
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    StatusMenuInputs inputs;
    inputs.captureCursor = true;
    QMenu menu;
    std::optional<StatusMenuRow> chosen;
    StatusMenuBuilder::fill(
        menu, StatusMenuModel::rows(inputs), [&](const StatusMenuRow& row) { chosen = row; }, Qt::black);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 20);
    EXPECT_TRUE(actions.at(1)->isSeparator());
    EXPECT_TRUE(actions.at(8)->isChecked()) << "capture cursor";
    QMenu* delayed = actions.at(7)->menu();
    ASSERT_NE(delayed, nullptr);
    EXPECT_EQ(delayed->actions().size(), 11);
    delayed->actions().at(1)->trigger();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->command, StatusMenuCommand::captureDelayedArea);
    EXPECT_EQ(chosen->seconds, 5);
    EXPECT_EQ(actions.at(10)->text(), QStringLiteral("Open Editor && Capture Tray"))
        << "an ampersand, not an accelerator";
    actions.constLast()->trigger();
    EXPECT_EQ(chosen->command, StatusMenuCommand::quitApp);
}

// The pixels of the capture-cursor row, checked or not, as the tray's menu draws it in a theme.
QImage cursorRow(Appearance appearance, bool checked)
{
    QApplication::setPalette(QuilloraTheme::palette(appearance));
    StatusMenuInputs inputs;
    inputs.captureCursor = checked;
    QMenu menu;
    StatusMenuBuilder::fill(
        menu, StatusMenuModel::rows(inputs), [](const StatusMenuRow&) {},
        QApplication::palette().color(QPalette::WindowText));
    menu.ensurePolished();
    menu.adjustSize();
    const QImage whole = menu.grab().toImage();
    const QString side = appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
    test::saveForInspection(whole, QStringLiteral("tray-menu-%1-%2").arg(side, checked ? "checked" : "unchecked"));
    const QRect row = menu.actionGeometry(menu.actions().at(8));
    QApplication::setPalette(QuilloraTheme::palette(Appearance::light));
    return whole.copy(QRect(row.topLeft() * whole.devicePixelRatio(), row.size() * whole.devicePixelRatio()));
}

TEST(StatusMenuBuilder, ACheckedItemWithAnIconShowsAClearCheckMarkInBothThemes)
{
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        const QImage checked = cursorRow(appearance, true);
        const QImage unchecked = cursorRow(appearance, false);
        ASSERT_EQ(checked.size(), unchecked.size());
        // The check mark is drawn in the text colour where the symbol was: many pixels change
        // strongly, where a faint frame alone changes none.
        const QColor text = QuilloraTheme::palette(appearance).color(QPalette::WindowText);
        const QColor base = QColor(unchecked.pixel(unchecked.width() - 2, unchecked.height() / 2));
        const int contrast = std::abs(text.lightness() - base.lightness());
        ASSERT_GT(contrast, 120);
        int strong = 0;
        const int iconColumn = std::min(checked.width(), 40 * int(checked.devicePixelRatio()));
        for (int y = 0; y < checked.height(); ++y)
            for (int x = 0; x < iconColumn; ++x) {
                const QColor a(checked.pixel(x, y));
                const QColor b(unchecked.pixel(x, y));
                strong += std::abs(a.lightness() - b.lightness()) > contrast / 2;
            }
        EXPECT_GE(strong, 12) << "checked and unchecked look alike";
    }
}

TEST(TrayIconController, MakesTheIconOnlyOnceAHostAppearsAndRebuildsTheMenuOnOpening)
{
    FakeTrayHostProbe probe;
    test::ManualScheduler scheduler;
    bool clipboardHasImage = false;
    TrayIconController tray(probe, scheduler, [&] {
        StatusMenuInputs inputs;
        inputs.clipboardHasImage = clipboardHasImage;
        return StatusMenuModel::rows(inputs);
    });
    int shown = 0;
    QObject::connect(&tray, &TrayIconController::iconShown, [&] { ++shown; });
    tray.start();
    scheduler.advance(5s);
    EXPECT_FALSE(tray.isShown());
    probe.present = true;
    scheduler.advance(250ms);
    EXPECT_TRUE(tray.isShown());
    EXPECT_EQ(shown, 1);
    const int asked = probe.asked;
    scheduler.advance(1min);
    EXPECT_EQ(probe.asked, asked) << "no more polling once shown";

    clipboardHasImage = true;
    emit tray.menu()->aboutToShow();
    EXPECT_TRUE(tray.menu()->actions().at(11)->text().endsWith(QString::fromUtf8("•")));
}

} // namespace
} // namespace quillora
