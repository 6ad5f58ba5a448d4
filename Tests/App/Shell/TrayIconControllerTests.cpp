#include "Localization/LocalizationManager.h"
#include "Platform/TrayHostProbe.h"
#include "Shell/StatusMenuBuilder.h"
#include "Shell/TrayIcon.h"
#include "Shell/TrayIconController.h"
#include "Support/Contrast.h"
#include "Support/ManualScheduler.h"
#include "Support/TestDesktopWindows.h"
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
    std::optional<QColor> panelColourAround(quintptr) const override
    {
        ++panelReads;
        return panel;
    }
    bool statusNotifierHost() const override { return statusNotifier; }
    std::optional<QColor> panelColour() const override { return dockPanel; }
    bool present = false;
    std::optional<QColor> dockPanel;
    bool statusNotifier = false;
    std::optional<QColor> panel;
    mutable int asked = 0;
    mutable int panelReads = 0;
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

// Every hint sits after a tab, so the menu sets them in one column on the right: the hints of
// the global shortcuts, of the open-image row and of Settings and Quit begin at the same x, in
// German key names.
TEST(StatusMenuBuilder, ShortcutHintsStandInOneColumnOnTheRight)
{
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::de));
    QApplication::setPalette(QuilloraTheme::palette(Appearance::light));
    StatusMenuInputs inputs;
    inputs.binding = [](GlobalHotKeyAction action) -> std::optional<HotKeyBinding> {
        if (action == GlobalHotKeyAction::captureArea)
            return HotKeyBinding{Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_4, {}};
        if (action == GlobalHotKeyAction::quickCommentArea)
            return HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_2, {}};
        return std::nullopt;
    };
    QMenu menu;
    StatusMenuBuilder::fill(
        menu, StatusMenuModel::rows(inputs), [](const StatusMenuRow&) {}, Qt::black);
    menu.ensurePolished();
    menu.adjustSize();
    const QList<QAction*> actions = menu.actions();
    EXPECT_EQ(actions.at(2)->text(), QStringLiteral("Bereich aufnehmen\tStrg+Umschalt+4"));
    EXPECT_EQ(actions.at(12)->text(), QString::fromUtf8("Bild öffnen…\tStrg+O"));
    EXPECT_EQ(actions.constLast()->text(), QStringLiteral("Quillora beenden\tStrg+Q"));
    const QImage whole = menu.grab().toImage();
    test::saveForInspection(whole, QStringLiteral("tray-menu-shortcut-column-de"));
    const double dpr = whole.devicePixelRatio();
    // Where a row's hint begins: the left edge of its last run of ink, the runs parted by a
    // gap wider than a space.
    const auto hintStart = [&](QAction* action) {
        const QRect row = menu.actionGeometry(action);
        const QColor background(whole.pixel(int((row.right() - 2) * dpr), int(row.center().y() * dpr)));
        // Inside the row's band only: the menu's frame runs along the first row's top.
        const auto inkAt = [&](int x) {
            for (int y = int((row.top() + 3) * dpr); y < int((row.bottom() - 3) * dpr); ++y)
                if (std::abs(QColor(whole.pixel(x, y)).lightness() - background.lightness()) > 90)
                    return true;
            return false;
        };
        int x = int(row.right() * dpr) - 1;
        while (x > 0 && !inkAt(x))
            --x;
        int start = x;
        for (int gap = 0; x > int(row.left() * dpr) && gap < int(16 * dpr); --x) {
            if (inkAt(x)) {
                start = x;
                gap = 0;
            } else {
                ++gap;
            }
        }
        return start / dpr;
    };
    QList<double> starts;
    for (int index : {0, 2, 12, 17, 19})
        starts.append(hintStart(actions.at(index)));
    for (double start : starts) {
        EXPECT_GT(start, menu.width() / 2) << "hints sit on the right";
        EXPECT_NEAR(start, starts.first(), 2) << "hints line up in one column";
    }
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
}

// A StatusNotifier host gets a row's keys as its key sequence and sets them in its own column:
// the label must not carry them again after a tab, and every row with keys of ours (the global
// shortcuts, Open Image, Quit) hands them over. Only a trigger the desktop assigned, a text with no
// key sequence, stays in the label.
TEST(StatusMenuBuilder, OverDBusEveryHintShowsOnce)
{
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::de));
    StatusMenuInputs inputs;
    inputs.binding = [](GlobalHotKeyAction action) -> std::optional<HotKeyBinding> {
        if (action == GlobalHotKeyAction::captureArea || action == GlobalHotKeyAction::captureWindow)
            return HotKeyBinding{Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_4, {}};
        return std::nullopt;
    };
    inputs.assignedTrigger = [](GlobalHotKeyAction action) -> std::optional<QString> {
        if (action == GlobalHotKeyAction::captureWindow)
            return QStringLiteral("Meta+W");
        return std::nullopt;
    };
    for (const auto shown : {StatusMenuBuilder::Shown::overDBus, StatusMenuBuilder::Shown::asWidget}) {
        const bool overDBus = shown == StatusMenuBuilder::Shown::overDBus;
        QMenu menu;
        StatusMenuBuilder::fill(
            menu, StatusMenuModel::rows(inputs), [](const StatusMenuRow&) {}, Qt::black, shown);
        const QList<QAction*> actions = menu.actions();
        EXPECT_EQ(actions.at(2)->text(), overDBus ? QStringLiteral("Bereich aufnehmen")
                                                  : QStringLiteral("Bereich aufnehmen\tStrg+Umschalt+4"));
        EXPECT_EQ(actions.at(2)->shortcut(), overDBus ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_4) : QKeySequence())
            << overDBus;
        EXPECT_EQ(actions.at(3)->text(), QStringLiteral("Fenster aufnehmen\tMeta+W")) << overDBus;
        EXPECT_TRUE(actions.at(3)->shortcut().isEmpty());
        EXPECT_EQ(actions.constLast()->text(),
                  overDBus ? QStringLiteral("Quillora beenden") : QStringLiteral("Quillora beenden\tStrg+Q"));
        EXPECT_EQ(actions.constLast()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        EXPECT_EQ(actions.at(12)->text(),
                  overDBus ? QString::fromUtf8("Bild öffnen…") : QString::fromUtf8("Bild öffnen…\tStrg+O"));
        EXPECT_EQ(actions.at(12)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O)) << overDBus;
    }
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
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
    TrayIconController tray(probe, test::desktopWindows(), scheduler, [&] {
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

// The icon stands on the desktop's panel: once it has read the panel's colour it is drawn in the
// ink that reads there, and a change of the program's own theme leaves it as it is. Its menu,
// drawn by us in our theme, takes the theme's text colour for its symbols.
// Where no symbolic icon is installed a StatusNotifier host shows our pixmap as it is, on its
// panel: the ink must read there (4.5:1), whatever the desktop's text colour says.
TEST(TrayIconController, OnAStatusNotifierPanelThePixmapReadsOnThePanel)
{
    for (const QColor panel : {QColor(0x35, 0x35, 0x35), QColor(0xf0, 0xf0, 0xf0)}) {
        SCOPED_TRACE(panel.name().toStdString());
        FakeTrayHostProbe probe;
        probe.present = true;
        probe.statusNotifier = true;
        probe.dockPanel = panel;
        test::ManualScheduler scheduler;
        for (const Appearance desktop : {Appearance::dark, Appearance::light}) {
            QApplication::setPalette(QuilloraTheme::palette(desktop));
            TrayIconController tray(probe, test::desktopWindows(), scheduler,
                                    [] { return StatusMenuModel::rows(StatusMenuInputs{}); });
            tray.start();
            ASSERT_TRUE(tray.isShown());
            scheduler.advance(1s);
            EXPECT_GE(test::contrast(tray.ink(), panel), 4.5);
        }
    }
}

TEST(TrayIconController, TheIconFollowsThePanelAndNotTheTheme)
{
    for (const QColor panel : {QColor(0xf4, 0xf4, 0xf4), QColor(0x20, 0x21, 0x24)}) {
        SCOPED_TRACE(panel.name().toStdString());
        FakeTrayHostProbe probe;
        probe.present = true;
        probe.panel = panel;
        test::ManualScheduler scheduler;
        QApplication::setPalette(QuilloraTheme::palette(Appearance::dark));
        TrayIconController tray(probe, test::desktopWindows(), scheduler,
                                [] { return StatusMenuModel::rows(StatusMenuInputs{}); });
        tray.start();
        ASSERT_TRUE(tray.isShown());
        // Qt docks the icon in a window of its own; the fake reads a panel wherever it is asked.
        for (int turn = 0; turn < 20 && probe.panelReads == 0; ++turn)
            scheduler.advance(250ms);
        const bool lightPanel = panel.lightness() > 128;
        const auto ink = [&] {
            const QImage image = tray.icon().pixmap(36, 36).toImage();
            int darkest = 255;
            int lightest = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 200) {
                        darkest = std::min(darkest, qGray(image.pixel(x, y)));
                        lightest = std::max(lightest, qGray(image.pixel(x, y)));
                    }
            return lightPanel ? darkest : lightest;
        };
        for (const Appearance theme : {Appearance::dark, Appearance::light}) {
            QApplication::setPalette(QuilloraTheme::palette(theme));
            QCoreApplication::processEvents();
            if (lightPanel)
                EXPECT_LT(ink(), 60) << "dark ink on a light panel";
            else
                EXPECT_GT(ink(), 200) << "light ink on a dark panel";
        }
        emit tray.menu()->aboutToShow();
        const QImage symbol = tray.menu()->actions().at(0)->icon().pixmap(16, 16).toImage();
        int lightest = 0;
        for (int y = 0; y < symbol.height(); ++y)
            for (int x = 0; x < symbol.width(); ++x)
                if (qAlpha(symbol.pixel(x, y)) > 200)
                    lightest = std::max(lightest, qGray(symbol.pixel(x, y)));
        EXPECT_LT(lightest, 120) << "the light theme's menu draws dark symbols";
    }
    QApplication::setPalette(QuilloraTheme::palette(Appearance::light));
}

// A tray that docks the icon before it draws its own background shows what lies behind it at
// first: the icon goes on reading the panel and takes the ink of the panel that is really there.
TEST(TrayIconController, ThePanelIsReadAgainAfterTheFirstAnswer)
{
    FakeTrayHostProbe probe;
    probe.present = true;
    probe.panel = QColor(Qt::black);
    test::ManualScheduler scheduler;
    TrayIconController tray(probe, test::desktopWindows(), scheduler,
                            [] { return StatusMenuModel::rows(StatusMenuInputs{}); });
    tray.start();
    ASSERT_TRUE(tray.isShown());
    for (int turn = 0; turn < 20 && probe.panelReads == 0; ++turn)
        scheduler.advance(250ms);
    ASSERT_GT(probe.panelReads, 0);
    probe.panel = QColor(0xf4, 0xf4, 0xf4);
    scheduler.advance(1s);
    const QImage image = tray.icon().pixmap(36, 36).toImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 200)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
    EXPECT_LT(darkest, 60) << "dark ink on the light panel drawn after the first read";
    const int reads = probe.panelReads;
    scheduler.advance(1min);
    EXPECT_LE(probe.panelReads - reads, 20) << "the reads end";
}

struct InkCase {
    const char* name;
    std::optional<QColor> trayForeground;
    std::optional<QColor> panel;
    QColor desktopText;
    QColor ink;
};

// The tray's own foreground first, then the panel's colour, then the desktop's text.
TEST(TrayIconInk, TheTrayThenThePanelThenTheDesktopDecide)
{
    const InkCase cases[] = {
        {"tray asks for red", QColor(Qt::red), QColor(Qt::white), QColor(Qt::black), QColor(Qt::red)},
        {"white panel", std::nullopt, QColor(Qt::white), QColor(Qt::white), QColor(0x1c, 0x1c, 0x1e)},
        {"xfce grey panel", std::nullopt, QColor(0x3c, 0x3c, 0x3c), QColor(Qt::black), QColor(Qt::white)},
        {"mid grey leans dark", std::nullopt, QColor(0xa0, 0xa0, 0xa0), QColor(Qt::white), QColor(0x1c, 0x1c, 0x1e)},
        {"unknown panel", std::nullopt, std::nullopt, QColor(0x33, 0x33, 0x33), QColor(0x33, 0x33, 0x33)},
    };
    for (const InkCase& c : cases)
        EXPECT_EQ(TrayIcon::inkFor(c.trayForeground, c.panel, c.desktopText), c.ink) << c.name;
}

} // namespace
} // namespace quillora
