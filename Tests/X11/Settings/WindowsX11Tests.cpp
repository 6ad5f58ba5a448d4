// The settings and first-run windows on a real X server (Xvfb + openbox), driven by xdotool.
#include "HotKeys/HotKeyManager.h"
#include "HotKeys/HotKeyRecorderButton.h"
#include "HotKeys/HotKeyRecorderRow.h"
#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"
#include "Onboarding/OnboardingView.h"
#include "Onboarding/OnboardingWindowController.h"
#include "Preferences/AppSettings.h"
#include "Settings/HotkeysSection.h"
#include "Settings/SettingsView.h"
#include "Settings/SettingsWindowController.h"
#include "Shell/AppliedLook.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/SessionPlatformFixture.h"
#include "Widgets/HidingWindow.h"

#include "Support/Contrast.h"
#include "Support/TestDesktopWindows.h"
#include "Support/TestEnvironment.h"
#include "Support/Xdotool.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>

using namespace quillora;
using quillora::test::xdotool;

namespace {

// The window as the screen shows it, frame of the window manager included.
QImage screenArea(const QRect& area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

void saveScreenArea(const QWidget& window, const QString& name)
{
    test::saveForInspection(screenArea(window.frameGeometry()), name);
}

// The colour most pixels of a pop-up have: its background, whatever its texts.
QColor backgroundOf(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    return QColor::fromRgb(most);
}

class WindowsX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
        ASSERT_TRUE(dir.isValid());
        settingsPath = dir.filePath("Quillora.conf");
        settings = std::make_unique<AppSettings>(settingsPath);
        // The look and language follow the settings as in the program.
        AppliedLook::follow(*settings);
        settings->setHotKeyRegistrar(&test::sessionHotKeys());
        test::sessionHotKeys().registerAll(*settings, [this](GlobalHotKeyAction action) { triggered << action; });
        library = std::make_unique<CaptureLibraryStore>(dir.filePath("Library"));
    }
    void TearDown() override
    {
        test::sessionHotKeys().unregisterAll();
        LocalizationManager::shared().setPreference(AppLanguagePreference::system());
    }

    QTemporaryDir dir;
    QString settingsPath;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<CaptureLibraryStore> library;
    QList<GlobalHotKeyAction> triggered;
};

TEST_F(WindowsX11Test, ClosingOnboardingThroughTheWindowManagerRecordsCompletion)
{
    OnboardingWindowController onboarding(
        *settings, test::sessionHotKeys(), test::desktopWindows(),
        OnboardingServices::system(test::sessionPermissions(), test::sessionShortcutGuide()));
    onboarding.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(onboarding.window()));
    // X11 needs no consent for screen capture: the card is granted at once.
    EXPECT_TRUE(onboarding.view()->hasPermission());
    QTest::qWait(300);
    saveScreenArea(*onboarding.window(), QStringLiteral("x11-onboarding"));

    // The window manager takes Alt+F4 for the active window; on a loaded machine the activation
    // may not have reached it by the first press, so the press is repeated until the window goes.
    const QString id = QString::number(onboarding.window()->winId());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            xdotool({"windowactivate", "--sync", id});
            xdotool({"key", "--clearmodifiers", "alt+F4"});
            return QTest::qWaitFor([&onboarding] { return !onboarding.isVisible(); }, 1500);
        },
        12000));
    EXPECT_EQ(QSettings(settingsPath, QSettings::IniFormat).value("quillora.hasCompletedOnboarding").toString(),
              "true");
}

// Escape, pressed as a person would, closes the guide and counts as finishing it.
TEST_F(WindowsX11Test, EscapeClosesTheGuide)
{
    OnboardingWindowController onboarding(
        *settings, test::sessionHotKeys(), test::desktopWindows(),
        OnboardingServices::system(test::sessionPermissions(), test::sessionShortcutGuide()));
    onboarding.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(onboarding.window()));
    const QString id = QString::number(onboarding.window()->winId());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            xdotool({"windowactivate", "--sync", id});
            xdotool({"key", "--clearmodifiers", "Escape"});
            return QTest::qWaitFor([&onboarding] { return !onboarding.isVisible(); }, 1500);
        },
        12000));
    EXPECT_TRUE(settings->hasCompletedOnboarding());
}

// At a large interface scale in German every step of the guide shows whole: the window grows with
// the text instead of cutting the step off at the fold of its scrolling area.
TEST_F(WindowsX11Test, EveryStepOfTheGuideShowsWholeAtALargeScaleInGerman)
{
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::de));
    settings->setUiScale(1.5);
    OnboardingWindowController onboarding(
        *settings, test::sessionHotKeys(), test::desktopWindows(),
        OnboardingServices::system(test::sessionPermissions(), test::sessionShortcutGuide()));
    onboarding.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(onboarding.window()));
    auto* scroll = onboarding.window()->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // On X11 nothing needs allowing: the first step says access is there and asks nothing.
    const auto shownTexts = [&onboarding] {
        QStringList texts;
        for (const QLabel* label : onboarding.window()->findChildren<QLabel*>())
            if (label->isVisible())
                texts << label->text();
        return texts.join(QLatin1Char('\n'));
    };
    EXPECT_TRUE(shownTexts().contains(L10n::t(L10nKey::onboardingStep1TitleNoConsent))) << shownTexts().toStdString();
    EXPECT_TRUE(shownTexts().contains(L10n::t(L10nKey::onboardingStep1GrantedTitleNoConsent)));
    EXPECT_FALSE(shownTexts().contains(QStringLiteral("Wayland"))) << shownTexts().toStdString();
    for (int step = 0; step < 3; ++step) {
        if (step > 0)
            onboarding.view()->next();
        if (step == 1) {
            // "1-2-3" and the theme names are explained where they first appear.
            EXPECT_TRUE(shownTexts().contains(L10n::t(L10nKey::onboardingStep2OneTwoThreeHint)));
            EXPECT_TRUE(shownTexts().contains(L10n::t(L10nKey::onboardingStep2ThemeHint)));
        }
        EXPECT_TRUE(QTest::qWaitFor([scroll] { return scroll->verticalScrollBar()->maximum() == 0; }, 3000))
            << "step " << step << " scrolls by " << scroll->verticalScrollBar()->maximum() << " in a window of "
            << onboarding.window()->width() << "x" << onboarding.window()->height();
        QTest::qWait(300);
        saveScreenArea(*onboarding.window(), QStringLiteral("x11-onboarding-de-150-step%1").arg(step + 1));
    }
    const QRect available = onboarding.window()->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(onboarding.window()->frameGeometry()));
}

// The pickers' lists and the tooltips are Qt's own windows, drawn from palettes of their own: on
// the screen they show the program's theme, dark or light, in Russian and German alike; and the
// guide's first steps read whole in both themes.
TEST_F(WindowsX11Test, PickerListsTooltipsAndTheGuideTakeTheThemeInRussianAndGerman)
{
    SettingsServices services = SettingsServices::system(test::sessionShortcutGuide());
    for (const AppLanguage language : {AppLanguage::ru, AppLanguage::de}) {
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(language));
        for (const AppThemeMode mode : {AppThemeMode::obsidianDark, AppThemeMode::blushLight}) {
            const QString name = QStringLiteral("%1-%2").arg(rawValue(language), rawValue(mode));
            SCOPED_TRACE(name.toStdString());
            settings->setAppTheme(mode);
            const bool dark = mode == AppThemeMode::obsidianDark;
            const auto themed = [dark](const QImage& image) {
                const double background = test::luminance(backgroundOf(image));
                return dark ? background < 0.1 : background > 0.7;
            };

            SettingsWindowController window(*settings, *library, test::sessionHotKeys(), test::desktopWindows(),
                                            services);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
            xdotool({"windowactivate", "--sync", QString::number(window.window()->winId())});
            QComboBox* picker = nullptr;
            for (QComboBox* combo : window.window()->findChildren<QComboBox*>())
                if (!picker && combo->isVisible())
                    picker = combo;
            ASSERT_TRUE(picker);
            picker->showPopup();
            QWidget* list = picker->view()->window();
            ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 3000));
            QTest::qWait(300);
            const QImage popup = screenArea(list->frameGeometry());
            test::saveForInspection(screenArea(window.window()->frameGeometry().united(list->frameGeometry())),
                                    QStringLiteral("x11-picker-list-%1").arg(name));
            EXPECT_TRUE(themed(popup)) << backgroundOf(popup).name().toStdString();
            picker->hidePopup();

            const QPoint at = window.window()->geometry().center();
            // Shown for ten seconds, grabbed as soon as it is on the screen.
            xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
            QToolTip::showText(at, L10n::t(L10nKey::settingsPinnedProtectedHint), nullptr, QRect(), 10000);
            QImage tipImage;
            ASSERT_TRUE(QTest::qWaitFor(
                [&tipImage] {
                    QPointer<QWidget> tip;
                    for (QWidget* widget : QApplication::topLevelWidgets())
                        if (widget->inherits("QTipLabel") && widget->isVisible())
                            tip = widget;
                    QTest::qWait(100);
                    if (tip && tip->isVisible())
                        tipImage = screenArea(tip->frameGeometry());
                    return !tipImage.isNull();
                },
                3000));
            test::saveForInspection(tipImage, QStringLiteral("x11-tooltip-%1").arg(name));
            EXPECT_TRUE(themed(tipImage)) << backgroundOf(tipImage).name().toStdString();
            QToolTip::hideText();
            window.window()->close();

            OnboardingWindowController onboarding(
                *settings, test::sessionHotKeys(), test::desktopWindows(),
                OnboardingServices::system(test::sessionPermissions(), test::sessionShortcutGuide()));
            onboarding.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(onboarding.window()));
            for (int step = 0; step < 2; ++step) {
                if (step > 0)
                    onboarding.view()->next();
                QTest::qWait(300);
                saveScreenArea(*onboarding.window(),
                               QStringLiteral("x11-onboarding-%1-step%2").arg(name).arg(step + 1));
            }
            onboarding.window()->close();
        }
    }
    settings->setAppTheme(AppThemeMode::system);
}

// "A+" clicked again and again steps the scale each time: the reset button that comes with the
// first step does not take its place under the pointer.
TEST_F(WindowsX11Test, PressingAPlusThreeTimesStepsTheScaleThreeTimes)
{
    SettingsServices services = SettingsServices::system(test::sessionShortcutGuide());
    SettingsWindowController window(*settings, *library, test::sessionHotKeys(), test::desktopWindows(), services);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
    xdotool({"windowactivate", "--sync", QString::number(window.window()->winId())});
    QTest::qWait(300);
    auto* plus = window.window()->findChild<QWidget*>(QStringLiteral("zoomInButton"));
    ASSERT_TRUE(plus);
    const QPoint at = plus->mapToGlobal(plus->rect().center());
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
    const double start = settings->uiScale();
    ASSERT_DOUBLE_EQ(start, 1.0);
    for (int press = 1; press <= 3; ++press) {
        xdotool({"click", "1"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(settings->uiScale() - (start + 0.1 * press)) < 0.01; }, 3000))
            << "press " << press << " left the scale at " << settings->uiScale();
    }
    saveScreenArea(*window.window(), QStringLiteral("x11-settings-scaled-up"));
}

// The settings and first-run windows at the scale 1.5 in Russian, Chinese and German as the X
// server shows them, side by side on one sheet for a person to look over; the file-name template
// field shows its whole template, and a text field's menu has the scale of the texts beside it.
TEST_F(WindowsX11Test, TheWindowsAtOneAndAHalfInRussianChineseAndGerman)
{
    settings->setUiScale(1.5);
    QList<QImage> shots;
    for (AppLanguage language : {AppLanguage::ru, AppLanguage::zh, AppLanguage::de}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(language));
        SettingsServices services = SettingsServices::system(test::sessionShortcutGuide());
        SettingsWindowController window(*settings, *library, test::sessionHotKeys(), test::desktopWindows(), services);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
        QTest::qWait(300);
        auto* field = window.window()->findChild<QLineEdit*>(QStringLiteral("fileNameTemplateField"));
        ASSERT_TRUE(field);
        field->ensurePolished();
        const int room = field->contentsRect().width() - field->textMargins().left() - field->textMargins().right();
        EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), room - 4) << field->text().toStdString();
        const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
        menu->ensurePolished();
        EXPECT_GE(menu->font().pointSizeF(), 1.45 * QApplication::font().pointSizeF());
        const QRect frame = window.window()->frameGeometry();
        shots << QGuiApplication::primaryScreen()
                     ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                     .toImage();

        OnboardingWindowController onboarding(
            *settings, test::sessionHotKeys(), test::desktopWindows(),
            OnboardingServices::system(test::sessionPermissions(), test::sessionShortcutGuide()));
        onboarding.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(onboarding.window()));
        QTest::qWait(300);
        const QRect first = onboarding.window()->frameGeometry();
        shots << QGuiApplication::primaryScreen()
                     ->grabWindow(0, first.x(), first.y(), first.width(), first.height())
                     .toImage();
    }
    QSize cell;
    for (const QImage& shot : shots)
        cell = cell.expandedTo(shot.size());
    QImage sheet(cell.width() * 2 + 10, cell.height() * 3 + 20, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::gray);
    QPainter painter(&sheet);
    for (int i = 0; i < shots.size(); ++i)
        painter.drawImage(QPoint((i % 2) * (cell.width() + 10), (i / 2) * (cell.height() + 10)), shots[i]);
    painter.end();
    test::saveForInspection(sheet, QStringLiteral("x11-contact-sheet-ru-zh-de-1.5"));
}

TEST_F(WindowsX11Test, ShortcutRecordedInTheSettingsWindowFiresAfterwards)
{
    SettingsServices services = SettingsServices::system(test::sessionShortcutGuide());
    SettingsWindowController window(*settings, *library, test::sessionHotKeys(), test::desktopWindows(), services);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
    QTest::qWait(300);
    saveScreenArea(*window.window(), QStringLiteral("x11-settings"));

    HotKeyRecorderRow* row = window.view()->hotkeys()->row(GlobalHotKeyAction::openEditor);
    xdotool({"windowactivate", "--sync", QString::number(window.window()->winId())});
    row->recorderButton()->click();
    ASSERT_TRUE(row->isRecording());
    xdotool({"key", "--clearmodifiers", "ctrl+alt+j"});
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return settings->shortcutLabel(GlobalHotKeyAction::openEditor) == "Ctrl+Alt+J"; }, 5000))
        << settings->shortcutLabel(GlobalHotKeyAction::openEditor).toStdString();
    EXPECT_FALSE(row->isRecording());

    // Registered again once recording ended: the keys now reach the action from anywhere.
    xdotool({"key", "--clearmodifiers", "ctrl+alt+j"});
    EXPECT_TRUE(QTest::qWaitFor([this] { return triggered.contains(GlobalHotKeyAction::openEditor); }, 5000));

    // Closing the window only hides it; the shortcuts stay on.
    window.window()->close();
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isVisible(); }, 5000));
    EXPECT_FALSE(test::sessionHotKeys().isRecordingShortcut());
}

} // namespace
