/*
 * Checks that the settings form and the stored settings follow each other: a click, keystroke or
 * picker choice has to reach settings, and a change made in settings has to show in the form
 * without being reported back as a user's choice. The pure rules in SettingsRules are checked from
 * tables without a window. The other tests build a view over the fixture's settings and library,
 * find its controls by object name through child() and compare both sides. Language is shared
 * through LocalizationManager, and tests that depend on its wording or change it have to mind what
 * they leave behind.
 */
#include "SettingsWindowFixture.h"

#include "Settings/AppearanceSection.h"
#include "Settings/ElidedPathLabel.h"
#include "Settings/LibrarySection.h"
#include "Settings/SavingSection.h"
#include "Settings/SettingsRules.h"
#include "Widgets/Card.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>
#include <vector>

using namespace quillora;
using namespace quillora::test;

namespace {

using SettingsViewTest = SettingsWindowFixture;

// Both the type and the object name have to match. EXPECT is used because ASSERT needs a function
// returning void, so a miss is recorded but null is still returned; callers that loop over rows
// assert on the result themselves.
template <typename T>
T* child(const QWidget& view, const char* name)
{
    T* found = view.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST(SettingsRulesTest, ScaleRowAtEachEdge)
{
    struct Row {
        double scale;
        bool canZoomOut, canZoomIn, showsReset;
        const char* percentage;
    };
    // The rows sit on and just beside the limits. 0.865 already counts as the lower end and 1.485
    // as the upper, so one zoom button is off there. 1.004 counts as the normal scale and hides
    // reset, while 1.02 shows it. The percentage is rounded, with halves going up: 0.865 gives 87%
    // and 1.485 gives 149%.
    const Row rows[] = {
        {0.85, false, true, true, "85%"},   {0.865, false, true, true, "87%"}, {1.0, true, true, false, "100%"},
        {1.004, true, true, false, "100%"}, {1.02, true, true, true, "102%"},  {1.1, true, true, true, "110%"},
        {1.485, true, false, true, "149%"}, {1.5, true, false, true, "150%"},
    };
    for (const Row& row : rows) {
        const auto controls = SettingsRules::scaleControls(row.scale);
        EXPECT_EQ(controls, (SettingsRules::ScaleControls{row.canZoomOut, row.canZoomIn, row.showsReset,
                                                          QString::fromLatin1(row.percentage)}))
            << row.scale;
    }
}

TEST_F(SettingsViewTest, ScaleButtonsFollowTheSettingLive)
{
    auto view = makeView();
    view->show();
    auto* zoomOut = child<QAbstractButton>(*view, "zoomOutButton");
    auto* zoomIn = child<QAbstractButton>(*view, "zoomInButton");
    auto* reset = child<QAbstractButton>(*view, "resetScaleButton");
    auto* percentage = child<QLabel>(*view, "scalePercentage");
    // Set directly on the settings after the view was made, so the row has to react to the change
    // and not just read the value when built.
    settings->setUiScale(0.85);
    EXPECT_FALSE(zoomOut->isEnabled());
    EXPECT_TRUE(reset->isVisible());
    EXPECT_EQ(percentage->text(), "85%");
    zoomIn->click();
    // One click from 0.85 moves the scale by 0.05. The comparison allows for rounding in
    // floating-point sums.
    EXPECT_DOUBLE_EQ(settings->uiScale(), 0.9);
    reset->click();
    EXPECT_DOUBLE_EQ(settings->uiScale(), 1.0);
    EXPECT_FALSE(reset->isVisible());
    settings->setUiScale(1.5);
    EXPECT_FALSE(zoomIn->isEnabled());
    EXPECT_TRUE(zoomOut->isEnabled());
}

TEST_F(SettingsViewTest, ThemeCardsMarkTheStoredTheme)
{
    auto view = makeView();
    // Starts from a different theme, so the click below is a real change.
    settings->setAppTheme(AppThemeMode::blushLight);
    view->appearance()->themeCard(AppThemeMode::obsidianDark)->click();
    EXPECT_EQ(settings->appTheme(), AppThemeMode::obsidianDark);
    // Choosing the selected card again changes nothing visible.
    view->appearance()->themeCard(AppThemeMode::obsidianDark)->click();
    // Going through each theme shows that the accent stroke is on the stored one and has left the
    // card that was marked before.
    for (const AppThemeMode mode : AppThemeModes::allCases) {
        const Card::Stroke stroke = view->appearance()->themeCard(mode)->look().stroke;
        EXPECT_EQ(stroke, mode == AppThemeMode::obsidianDark ? Card::Stroke::accent : Card::Stroke::divider)
            << rawValue(mode).toStdString();
    }
}

TEST_F(SettingsViewTest, LanguagePickerOffersSystemThenEachLanguage)
{
    // The override is shared by the whole process, so it is taken back at the end of the test. It
    // is set before the view is made because the first entry names the resolved language.
    AppLanguages::setPreferredLanguagesOverride(QStringList{"ja-JP"});
    auto view = makeView();
    auto* picker = child<QComboBox>(*view, "languagePicker");
    // A system language outside the seven names English; a divider follows the system entry.
    EXPECT_EQ(picker->itemText(0), "System (English)");
    // Index 0 is the system entry, 1 the divider and 2 to 8 the seven languages, which makes nine.
    EXPECT_EQ(picker->count(), 9);
    EXPECT_EQ(picker->itemText(8), "Deutsch (DE)");
    // Emits the signal a user's choice would send without moving the picker. The index checked
    // below therefore shows that the picker followed the stored setting.
    picker->activated(8);
    EXPECT_EQ(settings->languagePreference(), AppLanguagePreference::specific(AppLanguage::de));
    EXPECT_EQ(picker->currentIndex(), 8);
    AppLanguages::setPreferredLanguagesOverride(std::nullopt);
}

TEST_F(SettingsViewTest, StorageSummaryAndClearingUnpinned)
{
    // Five captures, two of them pinned, so clearing has to delete three and leave two.
    addCaptures(5, 2);
    auto view = makeView();
    auto* summary = child<QLabel>(*view, "storageSummary");
    // The summary is worked out when the view is shown; until then the label holds this
    // placeholder.
    EXPECT_EQ(summary->text(), "Calculating…");
    view->show();
    // Compares just the counts at the end, so the storage figure in front of them may vary.
    EXPECT_TRUE(view->storageSummary().endsWith("(captures: 5, pinned: 2)")) << view->storageSummary().toStdString();

    child<QAbstractButton>(*view, "clearUnpinnedButton")->click();
    EXPECT_EQ(view->clearMessage(), QString("Deleted captures: 3"));
    EXPECT_TRUE(view->storageSummary().endsWith("(captures: 2, pinned: 2)"));
    EXPECT_EQ(library->items().size(), 2);
    EXPECT_TRUE(child<QLabel>(*view, "clearMessage")->isVisible());

    const QString before = view->storageSummary();
    // With nothing left to delete, the message changes but the summary has to stay exactly as it
    // was.
    child<QAbstractButton>(*view, "clearUnpinnedButton")->click();
    EXPECT_EQ(view->clearMessage(), QString("No unpinned captures to clear"));
    EXPECT_EQ(view->storageSummary(), before);

    // A language change drops the result line and rebuilds the summary in the new language.
    settings->setLanguagePreference(AppLanguagePreference::specific(AppLanguage::de));
    EXPECT_FALSE(view->clearMessage().has_value());
    EXPECT_FALSE(child<QLabel>(*view, "clearMessage")->isVisible());
    EXPECT_NE(view->storageSummary(), before);
}

// Only a change of the language in use rewords the summary and drops the result line; a new theme
// or scale restyles the form and keeps both. The language changes behind the settings' back here,
// as when a system preference resolves anew.
TEST_F(SettingsViewTest, OnlyANewLanguageDropsTheClearResult)
{
    struct Change {
        const char* name;
        std::function<void(AppSettings&)> apply;
        // Whether the change has to remove the result line and reword the summary.
        bool drops;
    };
    const Change changes[] = {
        {"theme", [](AppSettings& s) { s.setAppTheme(AppThemeMode::obsidianDark); }, false},
        {"scale", [](AppSettings& s) { s.setUiScale(1.25); }, false},
        {"language in use",
         [](AppSettings&) {
             LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::de));
         },
         true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // The same settings serve each pass, so theme, scale and language are put back first.
        // Otherwise the scale of 1.25 would carry over into the language row.
        settings->setAppTheme(AppThemeMode::blushLight);
        settings->setUiScale(1);
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
        // The pass before deleted its capture, so a new unpinned one is needed for the message to
        // read 1 again.
        addCaptures(1, 0);
        auto view = makeView();
        view->show();
        child<QAbstractButton>(*view, "clearUnpinnedButton")->click();
        ASSERT_EQ(view->clearMessage(), QString("Deleted captures: 1"));
        const QString summary = view->storageSummary();

        change.apply(*settings);
        EXPECT_EQ(view->clearMessage().has_value(), !change.drops);
        // Both sides are booleans: the summary has to differ exactly when the row says so, which
        // also catches a summary rebuilt differently for a theme or scale.
        EXPECT_EQ(view->storageSummary() != summary, change.drops) << view->storageSummary().toStdString();
    }
}

// With no captures the summary still has to replace its placeholder and give both counts as zero.
TEST_F(SettingsViewTest, EmptyLibraryCountsZero)
{
    auto view = makeView();
    view->show();
    EXPECT_TRUE(view->storageSummary().endsWith("(captures: 0, pinned: 0)"));
}

// Choosing a shorter retention stores the policy and must not delete captures by itself: both are
// still there at the end.
TEST_F(SettingsViewTest, RetentionIsOnlyStored)
{
    addCaptures(2, 0);
    auto view = makeView();
    auto* picker = child<QComboBox>(*view, "retentionPicker");
    // The picker's data holds the policy's raw value. Going to forever first makes the step to
    // days7 a change to a shorter period.
    picker->activated(picker->findData(rawValue(LibraryRetentionPolicy::forever)));
    EXPECT_EQ(settings->retentionPolicy(), LibraryRetentionPolicy::forever);
    picker->activated(picker->findData(rawValue(LibraryRetentionPolicy::days7)));
    EXPECT_EQ(settings->retentionPolicy(), LibraryRetentionPolicy::days7);
    EXPECT_EQ(library->items().size(), 2);
}

TEST_F(SettingsViewTest, OnboardingRowOnlyWithItsCallback)
{
    auto with = makeView();
    child<QAbstractButton>(*with, "openOnboardingButton")->click();
    EXPECT_EQ(onboardingRequests, 1);

    SettingsServices s = services();
    // Without the callback the row is not built at all, so the check looks for a missing widget
    // and not for a hidden one.
    s.onShowOnboarding = nullptr;
    auto without = makeView(std::move(s));
    EXPECT_EQ(without->findChild<QWidget*>("onboardingRow"), nullptr);
}

TEST(SettingsRulesTest, FileNameExampleTable)
{
    // The example text is translated, so the language is fixed here and given back to the system
    // choice at the end.
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    // One-digit month, day, hour, minute and second show that each is padded to two digits, as in
    // 2026-03-04-09-05-07.
    const QDateTime now(QDate(2026, 3, 4), QTime(9, 5, 7));
    struct Row {
        const char* nameTemplate;
        ExportImageFormat format;
        const char* example;
    };
    // The extension follows the format but is not always its name: jpeg gives .jpg.
    const Row rows[] = {
        {"{title}-{date}", ExportImageFormat::jpeg, "Screenshot-2026-03-04.jpg"},
        {"{title}-{date}", ExportImageFormat::heic, "Screenshot-2026-03-04.heic"},
        // Blank falls back to the default template.
        {"  ", ExportImageFormat::png, "Quillora-2026-03-04-09-05-07.png"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SettingsRules::fileNameExample(QString::fromUtf8(row.nameTemplate), row.format, now),
                  QStringLiteral("Example: %1  •  Tokens: {date}, {time}, {title}").arg(QLatin1String(row.example)))
            << row.nameTemplate;
    }
    LocalizationManager::shared().setPreference(AppLanguagePreference::system());
}

TEST_F(SettingsViewTest, TemplateFieldStoresEachKeystrokeAndTheExampleFollows)
{
    auto view = makeView();
    view->show();
    auto* field = child<QLineEdit>(*view, "fileNameTemplateField");
    // Clearing first makes the typed characters the whole template and not an addition to the
    // stored one.
    field->clear();
    QTest::keyClicks(field, "{title}-{date}");
    EXPECT_EQ(settings->fileNameTemplate(), "{title}-{date}");
    // Changes the format through the settings, and further down through the picker; the example
    // has to follow either way. The expected date is fixed, so the example must not depend on the
    // running clock.
    settings->setExportFormat(ExportImageFormat::jpeg);
    EXPECT_TRUE(view->saving()->exampleText().startsWith("Example: Screenshot-2026-03-04.jpg"));
    auto* format = child<QComboBox>(*view, "formatPicker");
    format->activated(format->findData(rawValue(ExportImageFormat::webp)));
    EXPECT_TRUE(view->saving()->exampleText().startsWith("Example: Screenshot-2026-03-04.webp"));
}

TEST_F(SettingsViewTest, CopyModePickerNeverOffersCommentsOnly)
{
    // This mode can be stored although the picker does not offer it. The picker then shows no
    // selection, index -1, instead of pointing at a wrong entry.
    settings->setDefaultCopyMode(CopyMode::commentsOnly);
    auto view = makeView();
    auto* picker = child<QComboBox>(*view, "copyModePicker");
    EXPECT_EQ(picker->count(), 4);
    EXPECT_EQ(picker->findData(rawValue(CopyMode::commentsOnly)), -1);
    EXPECT_EQ(picker->currentIndex(), -1);
    picker->activated(picker->findData(rawValue(CopyMode::twoStepPaste)));
    EXPECT_EQ(settings->defaultCopyMode(), CopyMode::twoStepPaste);
    // Changed elsewhere (the editor), shown here at once.
    settings->setDefaultCopyMode(CopyMode::imageOnly);
    EXPECT_EQ(picker->currentData().toString(), rawValue(CopyMode::imageOnly));
}

// Each toggle row names its setting: a click stores that setting and no other, a change made
// elsewhere (the tray menu, the editor) shows at once without the box telling of it again, and
// the title is the setting's own in the language in use.
TEST_F(SettingsViewTest, EachToggleRowStoresItsOwnSettingAndFollowsItFromElsewhere)
{
    // Pointers to the getter and setter let one loop drive all the toggles. A null title means
    // that the German wording is not checked for that row.
    struct Row {
        const char* box;
        bool (AppSettings::*get)() const;
        void (AppSettings::*set)(bool);
        const char* germanTitle;
    };
    const Row rows[] = {
        {"playSoundToggle", &AppSettings::playSound, &AppSettings::setPlaySound, "Ton bei der Aufnahme abspielen"},
        {"openEditorToggle", &AppSettings::openEditorDirectly, &AppSettings::setOpenEditorDirectly, nullptr},
        {"freezeScreenToggle", &AppSettings::freezeScreenOnSelection, &AppSettings::setFreezeScreenOnSelection,
         nullptr},
        {"captureCursorToggle", &AppSettings::captureCursor, &AppSettings::setCaptureCursor,
         "Mauszeiger in Bildschirmfotos einbeziehen"},
        {"watermarkToggle", &AppSettings::showBrandWatermark, &AppSettings::setShowBrandWatermark, nullptr},
    };
    auto view = makeView();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box);
        auto* box = child<QCheckBox>(*view, row.box);
        ASSERT_NE(box, nullptr);
        // Read from the settings instead of assumed, so the test holds whatever the default of
        // each setting is.
        const bool initial = ((*settings).*row.get)();
        EXPECT_EQ(box->isChecked(), initial);
        // Taken before the click and kept in table order, so others[index] can be compared with
        // rows[index] afterwards.
        std::vector<bool> others;
        for (const Row& other : rows)
            others.push_back(((*settings).*other.get)());

        QSignalSpy toggled(box, &QCheckBox::toggled);
        box->click();
        EXPECT_EQ(((*settings).*row.get)(), !initial);
        for (std::size_t index = 0; index < std::size(rows); ++index) {
            // The loop variable is a reference into the table, so comparing addresses tells the
            // clicked row from the others.
            if (&rows[index] != &row) {
                EXPECT_EQ(((*settings).*rows[index].get)(), others[index]) << rows[index].box;
            }
        }

        ((*settings).*row.set)(initial);
        EXPECT_EQ(box->isChecked(), initial);
        EXPECT_EQ(toggled.count(), 1);
        // The box has to carry the title of the label beside it as its accessible name, since a
        // screen reader would otherwise have nothing to tie it to that label.
        EXPECT_EQ(box->accessibleName(), box->parentWidget()->findChild<QLabel*>()->text());
    }

    settings->setLanguagePreference(AppLanguagePreference::specific(AppLanguage::de));
    for (const Row& row : rows) {
        if (row.germanTitle) {
            EXPECT_EQ(child<QCheckBox>(*view, row.box)->accessibleName(), QString::fromUtf8(row.germanTitle));
        }
    }
    // Gives the language back to the system choice, so the German wording does not stay in the
    // settings.
    settings->setLanguagePreference(AppLanguagePreference::system());
}

// The same for the picker rows: a choice stores the setting, a change made elsewhere selects its
// entry without the picker telling of it again.
TEST_F(SettingsViewTest, EachPickerRowStoresItsOwnSettingAndFollowsItFromElsewhere)
{
    // Values are held as strings so that one loop fits all the pickers; the retention policy's raw
    // value is a number and is converted for this.
    struct Row {
        const char* picker;
        QString chosen;
        std::function<QString()> stored;
        QString fromElsewhere;
        std::function<void()> changeElsewhere;
    };
    // Each chosen value has to differ from the one the picker starts with, and fromElsewhere from
    // chosen. Otherwise an index change would be missing and the checks would prove nothing.
    const Row rows[] = {
        {"copyModePicker", rawValue(CopyMode::richPaste), [&] { return rawValue(settings->defaultCopyMode()); },
         rawValue(CopyMode::imageOnly), [&] { settings->setDefaultCopyMode(CopyMode::imageOnly); }},
        {"footerThemePicker", rawValue(FooterTheme::light), [&] { return rawValue(settings->footerTheme()); },
         rawValue(FooterTheme::dark), [&] { settings->setFooterTheme(FooterTheme::dark); }},
        {"formatPicker", rawValue(ExportImageFormat::heic), [&] { return rawValue(settings->exportFormat()); },
         rawValue(ExportImageFormat::jpeg), [&] { settings->setExportFormat(ExportImageFormat::jpeg); }},
        {"exportScalePicker", rawValue(ExportScaleMode::compact1x),
         [&] { return rawValue(settings->exportScaleMode()); }, rawValue(ExportScaleMode::retina2x),
         [&] { settings->setExportScaleMode(ExportScaleMode::retina2x); }},
        {"retentionPicker", QString::number(rawValue(LibraryRetentionPolicy::days90)),
         [&] { return QString::number(rawValue(settings->retentionPolicy())); },
         QString::number(rawValue(LibraryRetentionPolicy::forever)),
         [&] { settings->setRetentionPolicy(LibraryRetentionPolicy::forever); }},
    };
    auto view = makeView();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.picker);
        auto* picker = child<QComboBox>(*view, row.picker);
        ASSERT_NE(picker, nullptr);
        QSignalSpy changed(picker, &QComboBox::currentIndexChanged);
        const int index = picker->findData(row.chosen);
        ASSERT_GE(index, 0);
        // A user's choice both moves the index and emits activated, so both are done by hand: the
        // first gives the one counted index change, the second stores the setting.
        picker->setCurrentIndex(index);
        picker->activated(index);
        EXPECT_EQ(row.stored(), row.chosen);
        row.changeElsewhere();
        EXPECT_EQ(picker->currentData().toString(), row.fromElsewhere);
        // Still one, from setCurrentIndex above: the change from elsewhere moved the picker
        // without announcing it.
        EXPECT_EQ(changed.count(), 1);
        EXPECT_FALSE(picker->itemText(picker->currentIndex()).isEmpty());
    }
}

TEST_F(SettingsViewTest, FolderChooserStartsAtTheSavedFolderAndCancelKeepsIt)
{
    // The folder need not exist; the chooser is still handed the saved path as its start.
    settings->setSaveDirectoryPath(dir.filePath("gone/away"));
    auto view = makeView();
    auto* choose = child<QAbstractButton>(*view, "chooseFolderButton");
    // No folder has been set as the answer yet, so this click counts as cancelling and has to
    // leave the setting alone.
    choose->click();
    EXPECT_EQ(folderPanelStarts, QStringList{dir.filePath("gone/away")});
    EXPECT_EQ(settings->saveDirectoryPath(), dir.filePath("gone/away"));
    // From here on the chooser answers with a real folder, which has to reach both the setting and
    // the path label.
    chosenFolder = dir.path();
    choose->click();
    EXPECT_EQ(settings->saveDirectoryPath(), dir.path());
    EXPECT_EQ(child<ElidedPathLabel>(*view, "saveFolderPath")->path(), dir.path());
}

TEST_F(SettingsViewTest, FolderChooserRefusesARelativeFolderAndNamesTheDefaultWhenNoneIsChosen)
{
    // An empty setting means no folder was chosen. The label then names the default while the
    // setting itself stays empty.
    settings->setSaveDirectoryPath(QString());
    auto view = makeView();
    EXPECT_EQ(child<ElidedPathLabel>(*view, "saveFolderPath")->path(), AppSettings::defaultSaveDirectoryPath());
    auto* choose = child<QAbstractButton>(*view, "chooseFolderButton");
    // The tilde is not expanded, so "~/shots" counts as relative like the other three.
    for (const char* relative : {"shots", "./shots", "../shots", "~/shots"}) {
        chosenFolder = QString::fromLatin1(relative);
        choose->click();
        EXPECT_EQ(settings->saveDirectoryPath(), QString()) << relative;
    }
    // The first click had no saved folder, so the chooser had to start at the default.
    EXPECT_EQ(folderPanelStarts.value(0), AppSettings::defaultSaveDirectoryPath());
}

TEST_F(SettingsViewTest, LongSavePathIsElidedInTheMiddle)
{
    // Forty filler characters make the path too long for its label, so the part to be dropped lies
    // between the two ends checked below.
    const QString path = "/home/someone/" + QString(40, u'x') + "/Screenshots/Final";
    settings->setSaveDirectoryPath(path);
    auto view = makeView();
    view->show();
    // How much text fits depends on the label's width, which is settled by the layout, so the view
    // is shown before this is read.
    const QString shown = child<ElidedPathLabel>(*view, "saveFolderPath")->displayedText();
    // U+2026 is the ellipsis. Cutting in the middle keeps the root and the last folder readable,
    // the parts that best tell paths apart.
    ASSERT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("/home"));
    EXPECT_TRUE(shown.endsWith("Final"));
}

} // namespace

namespace {

// Sends one wheel event to the middle of the widget. An angle of 120 is one notch; a negative one
// scrolls down.
void turnWheel(QWidget& target, int angle)
{
    const QPointF inside(target.width() / 2.0, target.height() / 2.0);
    // The pixel delta is left empty, as with an ordinary mouse wheel, so just the angle counts.
    QWheelEvent event(inside, target.mapToGlobal(inside), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As from the window system (sendEvent would clear the mark): Qt hands only such a wheel on to
    // the parent.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(&target, &event);
}

} // namespace

// One notch over the closed language picker used to switch the whole interface; scrolling the
// page past it at a larger scale did it by accident.
TEST_F(SettingsViewTest, AWheelOverAClosedPickerScrollsThePageAndChangesNothing)
{
    auto view = makeView();
    // Low enough that the form does not fit, which gives the page a scroll range.
    view->resize(560, 420);
    view->show();
    // A widget gets keyboard focus only in the active window, and the last part of the test needs
    // that.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    auto* page = view->findChild<QScrollArea*>();
    ASSERT_TRUE(page);
    QScrollBar* bar = page->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page must scroll for this table";
    const QList<QComboBox*> pickers = view->findChildren<QComboBox*>();
    ASSERT_GE(pickers.size(), 5);
    const AppLanguagePreference language = settings->languagePreference();
    for (QComboBox* picker : pickers) {
        SCOPED_TRACE(picker->objectName().toStdString());
        page->ensureWidgetVisible(picker);
        const int index = picker->currentIndex();
        // Read after ensureWidgetVisible, which may itself move the page; otherwise that movement
        // would pass for the wheel's.
        const int before = bar->value();
        QSignalSpy activated(picker, &QComboBox::activated);
        // At the very bottom a downward notch could not move the page, so the wheel is turned up
        // there.
        turnWheel(*picker, bar->value() == bar->maximum() ? 120 : -120);
        EXPECT_EQ(picker->currentIndex(), index);
        // Checked apart from the index, since activated is the signal that stores a choice.
        EXPECT_EQ(activated.count(), 0);
        EXPECT_NE(bar->value(), before) << "the page scrolls instead";
    }
    EXPECT_EQ(settings->languagePreference(), language);

    // Once the user has focused a picker, the wheel steps through its choices as usual.
    auto* format = child<QComboBox>(*view, "formatPicker");
    // Starts at the first entry, so one notch down has somewhere to go and lands on index 1.
    format->setCurrentIndex(0);
    format->setFocus();
    ASSERT_TRUE(format->hasFocus());
    turnWheel(*format, -120);
    EXPECT_EQ(format->currentIndex(), 1);
}
