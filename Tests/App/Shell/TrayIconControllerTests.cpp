#include "Localization/LocalizationManager.h"
#include "Platform/TrayHostProbe.h"
#include "Shell/StatusMenuBuilder.h"
#include "Shell/TrayIconController.h"
#include "Support/ManualScheduler.h"

#include <QAction>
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
