/*
 * Checks what AppSettings reads from a settings file, what it writes back and whom it tells. Most
 * tests make a file, with or without hand-written lines, open settings over it and compare the
 * getters, then call setters and look at the raw stored values. Values that cannot be used fall
 * back to a default or a limit in memory, while the file stays as it is until something is
 * assigned. Theme and language take effect only once AppliedLook follows the settings. The last
 * area also depends on the height of the primary screen, which the tests supply after
 * construction. The remaining tests cover the save folder, a restart and the token for screen
 * casts.
 */
#include "Preferences/AppSettings.h"

#include "Export/ExportFilenameFormatter.h"
#include "Localization/LocalizationManager.h"
#include "SettingsFile.h"
#include "Shell/AppliedLook.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quillora {
namespace {

using test::iniQuoted;
using test::settingsFile;
using test::storedValue;

// Holds the expected default of each setting in one place. A changed default has to be changed
// here too, and in the reading cases below that fall back to it.
void expectAllDefaults(const AppSettings& s)
{
    EXPECT_EQ(s.defaultCopyMode(), CopyMode::bakedCard);
    EXPECT_EQ(s.footerTheme(), FooterTheme::dark);
    EXPECT_EQ(s.exportFormat(), ExportImageFormat::png);
    EXPECT_EQ(s.exportScaleMode(), ExportScaleMode::retina2x);
    EXPECT_EQ(s.retentionPolicy(), LibraryRetentionPolicy::days30);
    EXPECT_EQ(s.fileNameTemplate(), QStringLiteral("Quillora-{date}-{time}"));
    EXPECT_FALSE(s.hasCompletedOnboarding());
    EXPECT_TRUE(s.playSound());
    EXPECT_FALSE(s.openEditorDirectly());
    EXPECT_TRUE(s.showBrandWatermark());
    EXPECT_TRUE(s.freezeScreenOnSelection());
    EXPECT_FALSE(s.captureCursor());
    EXPECT_EQ(s.lastAreaRect(), std::nullopt);
    EXPECT_EQ(s.appTheme(), AppThemeMode::system);
    EXPECT_TRUE(s.languagePreference().isSystem());
    EXPECT_EQ(s.uiScale(), 1.0);
    EXPECT_EQ(s.defaultColor(), NamedColor::electricQuil);
    EXPECT_EQ(s.defaultNumberingOptions(), NumberingOptions());
    // None chosen: the default folder, read when a save needs it.
    EXPECT_EQ(s.saveDirectoryPath(), QString());
    // Two getters answer for the save folder: the stored path stays empty when none was chosen,
    // and the shown path fills in the default.
    EXPECT_EQ(s.shownSaveDirectoryPath(), AppSettings::defaultSaveDirectoryPath());
    EXPECT_TRUE(s.hotKeyOverrides().isEmpty());
}

TEST(AppSettingsTest, FreshStoreGivesEveryDefaultAndWritesNothing)
{
    const QString path = settingsFile();
    const AppSettings settings(path);
    expectAllDefaults(settings);
    // Opening the settings and calling all these getters must not create the file. Defaults are
    // answered from the code, not stored on first use.
    EXPECT_FALSE(QFileInfo::exists(path));
}

// One hand-written file and what must be read from it. The name appears in the failure message,
// the lines become the file's content, and check gets settings already opened over it.
struct ReadingCase {
    const char* name;
    QByteArray lines;
    std::function<void(const AppSettings&)> check;
};

TEST(AppSettingsTest, ReadingRulesOnHandWrittenFiles)
{
    // A complete set of numbering options. The start number is far out on purpose, to show that
    // reading does not bring it into a range.
    const QByteArray fullOptions = R"({"badgeShape":"capsule","badgeSize":"large","includeComments":false,)"
                                   R"("showWhiteOutline":false,"startNumber":5000,"style":"lowercaseLetters"})";
    // Names must match exactly, case included, and numbers must be among the known ones. Anything
    // else gives that setting's default: a retention of 14 reads as 30 days, while 0 is a known
    // value and means forever.
    const ReadingCase cases[] = {
        {"footer theme in another case", "quillora.footerTheme=Light",
         [](const AppSettings& s) { EXPECT_EQ(s.footerTheme(), FooterTheme::dark); }},
        {"footer theme light", "quillora.footerTheme=light",
         [](const AppSettings& s) { EXPECT_EQ(s.footerTheme(), FooterTheme::light); }},
        {"scale mode in another case", "quillora.exportScaleMode=Compact1x",
         [](const AppSettings& s) { EXPECT_EQ(s.exportScaleMode(), ExportScaleMode::retina2x); }},
        {"scale mode compact", "quillora.exportScaleMode=compact1x",
         [](const AppSettings& s) { EXPECT_EQ(s.exportScaleMode(), ExportScaleMode::compact1x); }},
        {"copy mode known and unknown", "quillora.defaultCopyMode=twoStepPaste\nquillora.exportFormat=JPEG",
         [](const AppSettings& s) {
             // Settings are judged one by one: the unusable export format falls back to PNG
             // without affecting the valid copy mode beside it.
             EXPECT_EQ(s.defaultCopyMode(), CopyMode::twoStepPaste);
             EXPECT_EQ(s.exportFormat(), ExportImageFormat::png);
         }},
        {"copy mode in another case", "quillora.defaultCopyMode=RichPaste\nquillora.exportFormat=heic",
         [](const AppSettings& s) {
             EXPECT_EQ(s.defaultCopyMode(), CopyMode::bakedCard);
             EXPECT_EQ(s.exportFormat(), ExportImageFormat::heic);
         }},
        {"retention 14", "quillora.retentionPolicy=14",
         [](const AppSettings& s) { EXPECT_EQ(s.retentionPolicy(), LibraryRetentionPolicy::days30); }},
        {"retention 0", "quillora.retentionPolicy=0",
         [](const AppSettings& s) { EXPECT_EQ(s.retentionPolicy(), LibraryRetentionPolicy::forever); }},
        {"retention 7", "quillora.retentionPolicy=7",
         [](const AppSettings& s) { EXPECT_EQ(s.retentionPolicy(), LibraryRetentionPolicy::days7); }},
        {"retention 90.0 is exactly an integer", "quillora.retentionPolicy=90.0",
         [](const AppSettings& s) { EXPECT_EQ(s.retentionPolicy(), LibraryRetentionPolicy::days90); }},
        {"retention fraction and text", "quillora.retentionPolicy=7.5",
         [](const AppSettings& s) { EXPECT_EQ(s.retentionPolicy(), LibraryRetentionPolicy::days30); }},
        {"retention words", "quillora.retentionPolicy=seven",
         [](const AppSettings& s) { EXPECT_EQ(s.retentionPolicy(), LibraryRetentionPolicy::days30); }},
        {"empty template and save path stay empty", "quillora.fileNameTemplate=\nquillora.saveDirectoryPath=",
         [](const AppSettings& s) {
             // An empty template is a value in its own right. Only a missing or unusable one is
             // replaced by the default template.
             EXPECT_EQ(s.fileNameTemplate(), QString());
             EXPECT_EQ(s.saveDirectoryPath(), QString());
         }},
        {"a relative save folder", "quillora.saveDirectoryPath=Pictures/Screenshots",
         [](const AppSettings& s) { EXPECT_EQ(s.saveDirectoryPath(), QString()); }},
        {"the working folder as a save folder", "quillora.saveDirectoryPath=.",
         [](const AppSettings& s) { EXPECT_EQ(s.saveDirectoryPath(), QString()); }},
        {"a home-relative save folder", "quillora.saveDirectoryPath=~/Shots",
         [](const AppSettings& s) { EXPECT_EQ(s.saveDirectoryPath(), QString()); }},
        {"an absolute save folder", "quillora.saveDirectoryPath=/srv/shots",
         [](const AppSettings& s) { EXPECT_EQ(s.saveDirectoryPath(), QStringLiteral("/srv/shots")); }},
        {"a template with unquoted commas is a list, not text", "quillora.fileNameTemplate=a, b",
         [](const AppSettings& s) { EXPECT_EQ(s.fileNameTemplate(), ExportFilenameFormatter::defaultTemplate); }},
        {"quoted template with commas", "quillora.fileNameTemplate=\"Shot, {date}\"",
         [](const AppSettings& s) { EXPECT_EQ(s.fileNameTemplate(), QStringLiteral("Shot, {date}")); }},
        {"booleans as words and numbers",
         "quillora.hasCompletedOnboarding=true\nquillora.playSound=0\nquillora.openEditorDirectly=1\n"
         "quillora.showBrandWatermark=false\nquillora.freezeScreenOnSelection=1.0\nquillora.captureCursor=true",
         [](const AppSettings& s) {
             // Accepted are the lower-case words and numbers equal to 0 or 1, so 1.0 counts as
             // true.
             EXPECT_TRUE(s.hasCompletedOnboarding());
             EXPECT_FALSE(s.playSound());
             EXPECT_TRUE(s.openEditorDirectly());
             EXPECT_FALSE(s.showBrandWatermark());
             EXPECT_TRUE(s.freezeScreenOnSelection());
             EXPECT_TRUE(s.captureCursor());
         }},
        {"booleans that are not", "quillora.playSound=TRUE\nquillora.showBrandWatermark=no\nquillora.captureCursor=2",
         [](const AppSettings& s) {
             // None of these three is a boolean here, so each setting shows its default. A 2 is
             // not taken as true: captureCursor stays false.
             EXPECT_TRUE(s.playSound());
             EXPECT_TRUE(s.showBrandWatermark());
             EXPECT_FALSE(s.captureCursor());
         }},
        {"theme in another case", "quillora.appTheme=ObsidianDark",
         [](const AppSettings& s) { EXPECT_EQ(s.appTheme(), AppThemeMode::system); }},
        {"theme light", "quillora.appTheme=blushLight",
         [](const AppSettings& s) { EXPECT_EQ(s.appTheme(), AppThemeMode::blushLight); }},
        {"scale above the range", "quillora.uiScale=3.0", [](const AppSettings& s) { EXPECT_EQ(s.uiScale(), 1.5); }},
        {"scale below the range", "quillora.uiScale=0.5", [](const AppSettings& s) { EXPECT_EQ(s.uiScale(), 0.85); }},
        {"scale in range", "quillora.uiScale=1.2", [](const AppSettings& s) { EXPECT_EQ(s.uiScale(), 1.2); }},
        {"scale as text", "quillora.uiScale=large", [](const AppSettings& s) { EXPECT_EQ(s.uiScale(), 1.0); }},
        {"scale not finite", "quillora.uiScale=inf", [](const AppSettings& s) { EXPECT_EQ(s.uiScale(), 1.0); }},
        {"colour", "quillora.defaultColor=" + iniQuoted(R"({"alpha":0.5,"blue":0.25,"green":0,"red":1})"),
         [](const AppSettings& s) {
             // The aggregate lists red, green, blue, alpha, while the JSON has its members in
             // alphabetical order, so the same four numbers appear in another order.
             EXPECT_EQ(s.defaultColor(), (ColorRGBA{1, 0, 0.25, 0.5}));
         }},
        {"colour missing a member", "quillora.defaultColor=" + iniQuoted(R"({"blue":0.25,"green":0,"red":1})"),
         [](const AppSettings& s) { EXPECT_EQ(s.defaultColor(), NamedColor::electricQuil); }},
        {"colour that is not JSON", "quillora.defaultColor=red",
         [](const AppSettings& s) { EXPECT_EQ(s.defaultColor(), NamedColor::electricQuil); }},
        {"numbering options taken as stored, unclamped", "quillora.defaultNumberingOptions=" + iniQuoted(fullOptions),
         [](const AppSettings& s) {
             // The JSON is taken whole or not at all. The next case lacks members, and even its
             // valid style is dropped in favour of the default options.
             EXPECT_EQ(s.defaultNumberingOptions().startNumber, 5000);
             EXPECT_EQ(s.defaultNumberingOptions().style, NumberingStyle::lowercaseLetters);
             EXPECT_FALSE(s.defaultNumberingOptions().includeComments);
         }},
        {"numbering options missing a member",
         "quillora.defaultNumberingOptions=" + iniQuoted(R"({"badgeShape":"capsule","style":"lowercaseLetters"})"),
         [](const AppSettings& s) { EXPECT_EQ(s.defaultNumberingOptions(), NumberingOptions()); }},
        // Stored with y up from the bottom of the 1000-pixel primary screen the table gives.
        {"last area", "quillora.lastAreaAppKitRect=" + iniQuoted("[[120,340],[800,600]]"),
         [](const AppSettings& s) { EXPECT_EQ(s.lastAreaRect(), Rect(120, 60, 800, 600)); }},
        {"last area not a rectangle", "quillora.lastAreaAppKitRect=" + iniQuoted(R"({"x":1})"),
         [](const AppSettings& s) { EXPECT_EQ(s.lastAreaRect(), std::nullopt); }},
        {"overrides not an object", "quillora.hotKeyOverrides=" + iniQuoted("[1,2]"),
         [](const AppSettings& s) { EXPECT_TRUE(s.hotKeyOverrides().isEmpty()); }},
        {"overrides with one entry that is not an override",
         "quillora.hotKeyOverrides=" + iniQuoted(R"({"openEditor":{},"captureArea":7})"),
         [](const AppSettings& s) { EXPECT_TRUE(s.hotKeyOverrides().isEmpty()); }},
        {"overrides with a binding missing a member",
         "quillora.hotKeyOverrides=" + iniQuoted(R"({"captureArea":{"binding":{"keyCode":21}}})"),
         [](const AppSettings& s) { EXPECT_TRUE(s.hotKeyOverrides().isEmpty()); }},
        {"overrides, an unknown key kept",
         "quillora.hotKeyOverrides="
             + iniQuoted(R"({"captureArea":{"binding":{"keyCode":21,"modifiers":768}},"openEditor":{},"gone":{}})"),
         [](const AppSettings& s) {
             // The unknown key is counted and kept, since it is a valid override. In the cases
             // above, a single invalid entry empties the dictionary, the valid openEditor entry
             // included.
             EXPECT_EQ(s.hotKeyOverrides().size(), 3);
             EXPECT_EQ(s.binding(GlobalHotKeyAction::captureArea),
                       (HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_4, {}}));
             EXPECT_EQ(s.binding(GlobalHotKeyAction::openEditor), std::nullopt);
             EXPECT_TRUE(s.hotKeyOverrides().contains(QStringLiteral("gone")));
         }},
    };
    // The screen height is set after the settings are opened and still counts, so the last area is
    // converted when it is asked for. With 1000 pixels, a stored y of 340 and a height of 600 give
    // 1000 - 340 - 600 = 60 from the top.
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings settings(settingsFile(c.lines));
        settings.setPrimaryScreenHeight([] { return 1000.0; });
        c.check(settings);
    }
}

// What may sit where the settings file belongs: the program starts at once on what it can read,
// writes through a link to a regular file, and never replaces or blocks on anything else.
TEST(AppSettingsTest, ASettingsFileThatIsNoRegularFileIsNeitherReadNorWritten)
{
    const QString folder = QFileInfo(settingsFile()).absolutePath();
    const QString fifo = folder + QStringLiteral("/fifo.conf");
    // Opening a FIFO for reading waits until someone opens it for writing. Settings that simply
    // opened this path would hang at startup.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A device of our own making when we may (root): /dev/null itself must never be at stake.
    QString device = folder + QStringLiteral("/null-device");
    // The numbers 1 and 3 are those of the null device on Linux. Making a device node needs
    // privileges, so an ordinary user gets the fallback.
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        device = QStringLiteral("/dev/null");
    const QString deviceLink = folder + QStringLiteral("/device.conf");
    ASSERT_TRUE(QFile::link(device, deviceLink));
    // Sound is on by default, so a stored false shows whether the file was read.
    const QString target = settingsFile("quillora.playSound=false");
    const QString regularLink = folder + QStringLiteral("/dotfiles.conf");
    ASSERT_TRUE(QFile::link(target, regularLink));

    // usable is true only where the path leads to a regular file, directly or through a link. Then
    // the settings must both read and write it.
    struct Case {
        const char* name;
        QString path;
        bool usable;
    } const cases[] = {
        {"FIFO", fifo, false}, {"link to a device", deviceLink, false}, {"link to a file", regularLink, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs in a thread of its own so that a blocked open can be noticed after five seconds
        // instead of hanging the whole test program.
        auto made = std::async(std::launch::async, [&] { return std::make_unique<AppSettings>(c.path); });
        if (made.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Blocked in open: a writer lets it go, so the test can end.
            ::close(::open(QFile::encodeName(c.path).constData(), O_WRONLY));
            ADD_FAILURE() << "creating the settings blocked";
            // The task uses c by reference, so it has to finish before the loop moves on.
            made.wait();
            continue;
        }
        const std::unique_ptr<AppSettings> settings = made.get();
        // Where the file was read, sound is off as stored; where it was left alone, the default
        // true shows.
        EXPECT_EQ(settings->playSound(), !c.usable) << "read only from a regular file";
        settings->setFooterTheme(FooterTheme::light);
        EXPECT_EQ(settings->footerTheme(), FooterTheme::light) << "kept in memory either way";
        const QFileInfo after(c.path);
        // A write that put a new file in place of the path would turn the link into a regular
        // file. The link to the device is checked after the loop.
        EXPECT_TRUE(after.isSymLink() || !c.usable);
        if (c.usable) {
            EXPECT_EQ(storedValue(target, "quillora.footerTheme").toString(), QStringLiteral("light"))
                << "written through";
        }
    }
    struct stat status {};
    // lstat looks at the entry itself, so a regular file put in place of the FIFO would be seen.
    // The stat call below follows the link instead, because the device behind it is in question.
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    ASSERT_EQ(::stat(QFile::encodeName(deviceLink).constData(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device is still a device";
    EXPECT_TRUE(QFileInfo(deviceLink).isSymLink());
}

TEST(AppSettingsTest, ReadingRepairsNothingInTheStore)
{
    // One value beyond its limit and one unknown name. Both are corrected in memory only, so
    // opening a file does not alter what the user or another version wrote there.
    const QString path = settingsFile("quillora.uiScale=3.0\nquillora.defaultCopyMode=fancy");
    const AppSettings settings(path);
    EXPECT_EQ(settings.uiScale(), 1.5);
    EXPECT_EQ(storedValue(path, "quillora.uiScale").toString(), QStringLiteral("3.0"));
    EXPECT_EQ(storedValue(path, "quillora.defaultCopyMode").toString(), QStringLiteral("fancy"));
}

TEST(AppSettingsTest, EqualAssignmentWritesButSignalsNobody)
{
    const QString path = settingsFile();
    AppSettings settings(path);
    QSignalSpy spy(&settings, &AppSettings::defaultCopyModeChanged);

    // The value equals the default and nothing was stored before, so the key appearing in the file
    // shows that the setter wrote it although no signal was sent.
    settings.setDefaultCopyMode(CopyMode::bakedCard);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(storedValue(path, "quillora.defaultCopyMode").toString(), QStringLiteral("bakedCard"));

    settings.setDefaultCopyMode(CopyMode::imageOnly);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(storedValue(path, "quillora.defaultCopyMode").toString(), QStringLiteral("imageOnly"));

    QSignalSpy boolSpy(&settings, &AppSettings::playSoundChanged);
    settings.setPlaySound(true);
    EXPECT_EQ(boolSpy.count(), 0);
    // Booleans are stored as the words true and false, which the reading rules above accept.
    EXPECT_EQ(storedValue(path, "quillora.playSound").toString(), QStringLiteral("true"));
}

// The settings apply nothing themselves; followed as the program follows them, a theme reaches
// the application and its windows, and system brings back the palette the application had.
TEST(AppliedLookTest, TheFollowedThemeReachesTheApplicationAndItsWindows)
{
    AppSettings settings(settingsFile());
    // Taken before anything is applied: it is both the base from which the theme palettes are made
    // and what the system theme must bring back.
    const QPalette startup = QApplication::palette();
    settings.setAppTheme(AppThemeMode::obsidianDark);
    EXPECT_EQ(QApplication::palette(), startup);

    // Following applies the current theme at once, not only later changes: the dark theme was set
    // before this call and is expected right after it.
    AppliedLook::follow(settings);
    QWidget window;
    window.show();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              themePalette(AppThemeMode::obsidianDark, startup).color(QPalette::Window));

    QSignalSpy spy(&settings, &AppSettings::appThemeChanged);
    settings.setAppTheme(AppThemeMode::blushLight);
    EXPECT_EQ(spy.count(), 1);
    const QColor light = themePalette(AppThemeMode::blushLight, startup).color(QPalette::Window);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), light);
    // The window was open before the theme changed, so this shows that existing windows take on
    // the new palette too.
    EXPECT_EQ(window.palette().color(QPalette::Window), light);

    // Besides the check itself, this leaves the application with its startup colours for the tests
    // that run after it.
    settings.setAppTheme(AppThemeMode::system);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), startup.color(QPalette::Window));
    EXPECT_EQ(window.palette().color(QPalette::Window), startup.color(QPalette::Window));
}

TEST(AppliedLookTest, TheFollowedLanguageGoesToTheLocalisationManager)
{
    const QString path = settingsFile();
    AppSettings settings(path);
    // The manager is shared by the whole program, so its preference outlives this test. The last
    // assignment sets it back to the system language.
    LocalizationManager& manager = LocalizationManager::shared();
    AppliedLook::follow(settings);
    QSignalSpy spy(&settings, &AppSettings::languagePreferenceChanged);

    settings.setLanguagePreference(AppLanguagePreference::specific(AppLanguage::de));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(manager.activeLanguage(), AppLanguage::de);
    EXPECT_EQ(settings.activeLanguage(), AppLanguage::de);
    EXPECT_EQ(storedValue(path, "quillora.appLanguage").toString(), QStringLiteral("de"));

    // A stored language is handed over when the settings are first followed, not when they
    // are read.
    manager.setPreference(AppLanguagePreference::system());
    // The preference was reset on the manager alone, so the file still says German. Reading that
    // file leaves the manager at system, and only the call to follow hands German over.
    AppSettings reread(path);
    EXPECT_TRUE(manager.preference().isSystem());
    AppliedLook::follow(reread);
    EXPECT_EQ(manager.preference(), AppLanguagePreference::specific(AppLanguage::de));

    // The first settings are still being followed, although a second object has been followed
    // since.
    settings.setLanguagePreference(AppLanguagePreference::system());
    EXPECT_TRUE(manager.preference().isSystem());
}

TEST(AppSettingsTest, ScaleIsClampedOnAssignment)
{
    const QString path = settingsFile();
    AppSettings settings(path);
    QSignalSpy spy(&settings, &AppSettings::uiScaleChanged);

    settings.setUiScale(2.0);
    EXPECT_EQ(settings.uiScale(), 1.5);
    // One assignment beyond the limit gives two signals. Listeners have to cope with being called
    // twice for a single change.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(storedValue(path, "quillora.uiScale").toDouble(), 1.5);

    // An excess of 0.00005 is left standing in memory, unlike the 2.0 above, while the file holds
    // the plain limit. A restart would therefore read 1.5.
    settings.setUiScale(1.50005);
    EXPECT_EQ(settings.uiScale(), 1.50005);
    EXPECT_EQ(storedValue(path, "quillora.uiScale").toDouble(), 1.5);

    // NaN lies on neither side of the range, so no limit suits it. It becomes the default 1.0, in
    // memory and in the file.
    settings.setUiScale(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(settings.uiScale(), 1.0);
    EXPECT_EQ(storedValue(path, "quillora.uiScale").toDouble(), 1.0);

    spy.clear();
    settings.setUiScale(1.0);
    EXPECT_EQ(spy.count(), 0);
}

// The last area keeps the form earlier versions stored, y up from the bottom of the primary
// screen: what they wrote comes back where it was on the screens of now, and what is written
// now is what they would have written.
TEST(AppSettingsTest, TheLastAreaIsStoredAsEarlierVersionsWroteIt)
{
    // One rectangle in both forms. The stored y is the distance from the bottom of the primary
    // screen to the bottom edge, and onScreen has y down from the top.
    struct Row {
        const char* name;
        double primaryHeight;
        QString stored;
        Rect onScreen;
    };
    // The conversion is y = screen height - stored y - rectangle height, and the same formula
    // leads back. Row one gives 1000 - 200 - 400 = 400, and row three gives 1080 - 1200 - 100 =
    // -220, which lies above the primary screen.
    const Row rows[] = {
        {"a 1000-pixel screen", 1000, QStringLiteral("[[100,200],[300,400]]"), Rect(100, 400, 300, 400)},
        {"a 1080-pixel screen", 1080, QStringLiteral("[[0,1040],[40,40]]"), Rect(0, 0, 40, 40)},
        {"on a screen above the primary", 1080, QStringLiteral("[[-10.5,1200],[300.25,100]]"),
         Rect(-10.5, -220, 300.25, 100)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const double height = row.primaryHeight;
        // The two directions use separate files, so an error in reading cannot be hidden by the
        // same error in writing.
        AppSettings read(settingsFile("quillora.lastAreaAppKitRect=" + iniQuoted(row.stored.toUtf8())));
        read.setPrimaryScreenHeight([height] { return height; });
        EXPECT_EQ(read.lastAreaRect(), row.onScreen);

        const QString path = settingsFile();
        AppSettings written(path);
        written.setPrimaryScreenHeight([height] { return height; });
        written.setLastAreaRect(row.onScreen);
        // The text must match to the character: whole numbers have no decimal point, fractions
        // such as -10.5 keep theirs, and there are no spaces.
        EXPECT_EQ(storedValue(path, "quillora.lastAreaAppKitRect").toString(), row.stored);
    }
    // A stored rectangle of negative height is taken standardised.
    AppSettings s(settingsFile("quillora.lastAreaAppKitRect=" + iniQuoted("[[0,100],[10,-50]]")));
    s.setPrimaryScreenHeight([] { return 1000.0; });
    EXPECT_EQ(s.lastAreaRect(), Rect(0, 900, 10, 50));
}

TEST(AppSettingsTest, JsonSettingsThatCannotBeWritten)
{
    const QString path = settingsFile();
    AppSettings settings(path);
    settings.setPrimaryScreenHeight([] { return 1000.0; });
    const double nan = std::numeric_limits<double>::quiet_NaN();

    settings.setLastAreaRect(Rect(120, 60, 800, 600));
    EXPECT_EQ(storedValue(path, "quillora.lastAreaAppKitRect").toString(), QStringLiteral("[[120,340],[800,600]]"));
    // JSON has no form for NaN. A rectangle that cannot be written removes the stored one, so no
    // outdated area comes back after a restart.
    settings.setLastAreaRect(Rect(nan, 0, 10, 10));
    EXPECT_FALSE(storedValue(path, "quillora.lastAreaAppKitRect").isValid());
    // Stores a valid rectangle first. Without it, the key would still be absent from the NaN case
    // and the check on nullopt would show nothing.
    settings.setLastAreaRect(Rect(1, 2, 3, 4));
    settings.setLastAreaRect(std::nullopt);
    EXPECT_FALSE(storedValue(path, "quillora.lastAreaAppKitRect").isValid());

    const ColorRGBA blue = NamedColor::blue;
    settings.setDefaultColor(blue);
    const QVariant written = storedValue(path, "quillora.defaultColor");
    // A colour that cannot be written behaves differently from the rectangle: it is kept in
    // memory, the file keeps the last good colour, and new settings over the file read blue.
    settings.setDefaultColor(ColorRGBA{nan, 0, 0, 1});
    EXPECT_TRUE(std::isnan(settings.defaultColor().red));
    EXPECT_EQ(storedValue(path, "quillora.defaultColor"), written);
    EXPECT_EQ(AppSettings(path).defaultColor(), blue);
}

TEST(AppSettingsTest, SettingsSurviveARestart)
{
    const QString path = settingsFile();
    NumberingOptions options(NumberingStyle::uppercaseLetters, 42, PinBadgeShape::roundedSquare, PinBadgeSize::small,
                             30.0, false, false);
    {
        AppSettings first(path);
        first.setDefaultCopyMode(CopyMode::commentsOnly);
        first.setFooterTheme(FooterTheme::light);
        first.setExportFormat(ExportImageFormat::webp);
        first.setExportScaleMode(ExportScaleMode::compact1x);
        first.setRetentionPolicy(LibraryRetentionPolicy::forever);
        // Commas, quotes, the equals sign and @ all have a meaning in the INI format of QSettings,
        // so this name comes back unchanged only if it is escaped properly.
        first.setFileNameTemplate(QStringLiteral("Shot, \"{title}\" = @{date}"));
        first.setHasCompletedOnboarding(true);
        first.setPlaySound(false);
        first.setOpenEditorDirectly(true);
        first.setShowBrandWatermark(false);
        first.setFreezeScreenOnSelection(false);
        first.setCaptureCursor(true);
        // No screen height is supplied in this test, neither here nor when reading, so both
        // conversions use the same value and cancel out.
        first.setLastAreaRect(Rect(-10.5, 20, 300.25, 400));
        first.setAppTheme(AppThemeMode::blushLight);
        first.setUiScale(1.3);
        first.setDefaultColor(NamedColor::purple);
        first.setDefaultNumberingOptions(options);
        first.setSaveDirectoryPath(QStringLiteral("/srv/shots, old"));
        first.setBinding(HotKeyBinding{Qt::ControlModifier | Qt::AltModifier | Qt::Key_4, {}},
                         GlobalHotKeyAction::captureArea);
        // A cleared shortcut must survive as well. If the empty entry were lost, the default would
        // return after a restart.
        first.setBinding(std::nullopt, GlobalHotKeyAction::openEditor);
    }
    // The same file again (QSettings answers from its cache, with the written types) and a copy
    // under a new name (read from disk, where every value is text).
    const QString copy = settingsFile();
    // QFile::copy does not overwrite, so it needs a target name at which no file exists yet.
    ASSERT_TRUE(QFile::copy(path, copy));
    // The same expectations hold for both files, so typed values and plain text must be read
    // alike: false as a boolean and "false" as a string, for example.
    for (const QString& file : {path, copy}) {
        SCOPED_TRACE(file.toStdString());
        const AppSettings second(file);
        EXPECT_EQ(second.defaultCopyMode(), CopyMode::commentsOnly);
        EXPECT_EQ(second.footerTheme(), FooterTheme::light);
        EXPECT_EQ(second.exportFormat(), ExportImageFormat::webp);
        EXPECT_EQ(second.exportScaleMode(), ExportScaleMode::compact1x);
        EXPECT_EQ(second.retentionPolicy(), LibraryRetentionPolicy::forever);
        EXPECT_EQ(second.fileNameTemplate(), QStringLiteral("Shot, \"{title}\" = @{date}"));
        EXPECT_TRUE(second.hasCompletedOnboarding());
        EXPECT_FALSE(second.playSound());
        EXPECT_TRUE(second.openEditorDirectly());
        EXPECT_FALSE(second.showBrandWatermark());
        EXPECT_FALSE(second.freezeScreenOnSelection());
        EXPECT_TRUE(second.captureCursor());
        EXPECT_EQ(second.lastAreaRect(), Rect(-10.5, 20, 300.25, 400));
        EXPECT_EQ(second.appTheme(), AppThemeMode::blushLight);
        EXPECT_EQ(second.uiScale(), 1.3);
        EXPECT_EQ(second.defaultColor(), NamedColor::purple);
        EXPECT_EQ(second.defaultNumberingOptions(), options);
        EXPECT_EQ(second.saveDirectoryPath(), QStringLiteral("/srv/shots, old"));
        EXPECT_EQ(second.binding(GlobalHotKeyAction::captureArea),
                  (HotKeyBinding{Qt::ControlModifier | Qt::AltModifier | Qt::Key_4, {}}));
        EXPECT_EQ(second.binding(GlobalHotKeyAction::openEditor), std::nullopt);
        // This action was not touched, so it shows that stored overrides for others leave its
        // default alone.
        EXPECT_EQ(second.binding(GlobalHotKeyAction::captureWindow), defaultBinding(GlobalHotKeyAction::captureWindow));
    }

    // Back to the palette the other tests start from.
    AppSettings(path).setAppTheme(AppThemeMode::system);
}

// A settings file as earlier versions of the program wrote it, every setting away from its
// default: existing users' files must read the same, and every value written back unchanged
// must leave the file as it was, keys and formats alike.
TEST(AppSettingsTest, AFileWrittenByAnEarlierVersionReadsTheSameAndIsWrittenBackAsItWas)
{
    const QByteArray earlier =
        test::readSourceFile(QStringLiteral("Tests/App/Preferences/fixtures/earlier-version.conf"));
    ASSERT_FALSE(earlier.isEmpty());
    // Works on a copy, because the setters below write to the file and the fixture must stay as it
    // is.
    const QString path = settingsFile();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    AppSettings s(path);
    // The same height serves reading and writing back. With a different one in between, the stored
    // y of the last area would change and the final comparison would fail.
    s.setPrimaryScreenHeight([] { return 1000.0; });
    EXPECT_EQ(s.defaultCopyMode(), CopyMode::twoStepPaste);
    EXPECT_EQ(s.footerTheme(), FooterTheme::light);
    EXPECT_EQ(s.exportFormat(), ExportImageFormat::webp);
    EXPECT_EQ(s.exportScaleMode(), ExportScaleMode::compact1x);
    EXPECT_EQ(s.retentionPolicy(), LibraryRetentionPolicy::days7);
    EXPECT_EQ(s.fileNameTemplate(), QStringLiteral("Shot, {date} {time}"));
    EXPECT_TRUE(s.hasCompletedOnboarding());
    EXPECT_FALSE(s.playSound());
    EXPECT_TRUE(s.openEditorDirectly());
    EXPECT_FALSE(s.showBrandWatermark());
    EXPECT_FALSE(s.freezeScreenOnSelection());
    EXPECT_TRUE(s.captureCursor());
    EXPECT_EQ(s.lastAreaRect(), Rect(120, 60, 800, 600));
    EXPECT_EQ(s.appTheme(), AppThemeMode::obsidianDark);
    EXPECT_EQ(s.languagePreference(), AppLanguagePreference::specific(AppLanguage::de));
    EXPECT_EQ(s.uiScale(), 1.3);
    EXPECT_EQ(s.defaultColor(), (ColorRGBA{1, 0.5, 0.25, 1}));
    EXPECT_EQ(s.defaultNumberingOptions(),
              NumberingOptions(NumberingStyle::lowercaseLetters, 12, PinBadgeShape::capsule, PinBadgeSize::large,
                               std::nullopt, false, false));
    EXPECT_EQ(s.saveDirectoryPath(), QStringLiteral("/home/someone/Bilder/Bildschirmfotos"));
    EXPECT_EQ(s.binding(GlobalHotKeyAction::captureArea),
              (HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_4, {}}));
    EXPECT_EQ(s.binding(GlobalHotKeyAction::openEditor), std::nullopt);
    EXPECT_EQ(s.screenCastRestoreToken(), QStringLiteral("0b1c-token"));

    // An equal assignment still writes, so each of these calls stores its value again in today's
    // format. A new setting in the fixture needs a line here too, or its written form goes
    // unchecked.
    s.setDefaultCopyMode(s.defaultCopyMode());
    s.setFooterTheme(s.footerTheme());
    s.setExportFormat(s.exportFormat());
    s.setExportScaleMode(s.exportScaleMode());
    s.setRetentionPolicy(s.retentionPolicy());
    s.setFileNameTemplate(s.fileNameTemplate());
    s.setHasCompletedOnboarding(s.hasCompletedOnboarding());
    s.setPlaySound(s.playSound());
    s.setOpenEditorDirectly(s.openEditorDirectly());
    s.setShowBrandWatermark(s.showBrandWatermark());
    s.setFreezeScreenOnSelection(s.freezeScreenOnSelection());
    s.setCaptureCursor(s.captureCursor());
    s.setLastAreaRect(s.lastAreaRect());
    s.setAppTheme(s.appTheme());
    s.setLanguagePreference(s.languagePreference());
    s.setUiScale(s.uiScale());
    s.setDefaultColor(s.defaultColor());
    s.setDefaultNumberingOptions(s.defaultNumberingOptions());
    s.setSaveDirectoryPath(s.saveDirectoryPath());
    // Hands over the whole dictionary rather than single bindings, so that entries are written
    // back as they were read.
    s.setHotKeyOverrides(s.hotKeyOverrides());
    s.setScreenCastRestoreToken(s.screenCastRestoreToken());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compares bytes, not values, so key order, quoting and line ends count as well. The
        // settings are still open here, so what the setters wrote must already be on disk.
        EXPECT_EQ(file.readAll(), earlier);
    }
}

// Works in the home folder of the test process, where the default save folder is looked up.
// TearDown deletes the user-dirs file and the three named folders with everything in them.
class SaveDirectoryTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        QFile::remove(userDirs());
        for (const char* folder : {"Desktop", "Pictures", "Bilder"})
            QDir(home + u'/' + QLatin1String(folder)).removeRecursively();
    }
    // The file in which Linux desktops record the user's own folder names. Qt consults it for the
    // Pictures location.
    static QString userDirs()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
               + QStringLiteral("/user-dirs.dirs");
    }
    static void writeUserDirs(const QByteArray& text)
    {
        // The configuration folder may not exist yet, and opening a file does not create it.
        QDir().mkpath(QFileInfo(userDirs()).path());
        QFile file(userDirs());
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // the file missing.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    const QString home = QDir::homePath();
};

TEST_F(SaveDirectoryTest, DefaultIsScreenshotsInThePicturesFolderElseHome)
{
    // A Desktop folder no longer draws the screenshots there.
    QDir().mkpath(home + QStringLiteral("/Desktop"));
    // userDirs without a value means that the file does not exist at all, which is different from
    // an empty file.
    struct Row {
        const char* name;
        std::optional<QByteArray> userDirs;
        QString expected;
    };
    const Row rows[] = {
        {"no user-dirs.dirs", std::nullopt, home + QStringLiteral("/Pictures/Screenshots")},
        {"German Pictures folder",
         QByteArrayLiteral("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"),
         home + QStringLiteral("/Bilder/Screenshots")},
        {"Pictures turned off", QByteArrayLiteral("XDG_PICTURES_DIR=\"$HOME/\"\n"), home},
    };
    for (const Row& row : rows) {
        // Clears what the previous row wrote, so a row without a file really runs without one.
        QFile::remove(userDirs());
        if (row.userDirs)
            writeUserDirs(*row.userDirs);
        // In the last row the Pictures entry points at the home folder itself, the usual way to
        // turn it off. The result is then home alone, without a Screenshots folder in it.
        EXPECT_EQ(AppSettings::defaultSaveDirectoryPath(), row.expected) << row.name;
        AppSettings settings(settingsFile());
        EXPECT_EQ(settings.shownSaveDirectoryPath(), row.expected) << row.name;
        // The URL ends in a slash, which marks a folder, while the shown path has none.
        EXPECT_EQ(settings.saveDirectoryURL(), QUrl::fromLocalFile(row.expected + u'/')) << row.name;
    }
    // Reading the settings makes no folder: the first save does.
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/Bilder")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/Pictures")));
}

TEST_F(SaveDirectoryTest, EmptyOrMissingFolderFallsBackToTheDefault)
{
    // This folder is not created in the test. The default is returned whether or not it exists,
    // while a chosen folder has to be there.
    const QUrl screenshots = QUrl::fromLocalFile(home + QStringLiteral("/Pictures/Screenshots/"));
    const QString existing = test::sandboxRoot() + QStringLiteral("/shots here");
    QDir().mkpath(existing);

    AppSettings settings(settingsFile());
    settings.setSaveDirectoryPath(QString());
    EXPECT_EQ(settings.saveDirectoryURL(), screenshots);
    // A chosen folder that has gone, such as one on a removed drive, gives the default instead of
    // an error.
    settings.setSaveDirectoryPath(test::sandboxRoot() + QStringLiteral("/no such folder"));
    EXPECT_EQ(settings.saveDirectoryURL(), screenshots);
    // A relative path names a folder in the working folder, which is no save folder.
    QDir().mkpath(QDir::current().filePath(QStringLiteral("relative shots")));
    settings.setSaveDirectoryPath(QStringLiteral("relative shots"));
    EXPECT_EQ(settings.saveDirectoryURL(), screenshots);
    // This folder was made in the working folder, outside what TearDown removes.
    QDir(QDir::current().filePath(QStringLiteral("relative shots"))).removeRecursively();
    settings.setSaveDirectoryPath(existing);
    EXPECT_EQ(settings.saveDirectoryURL(), QUrl::fromLocalFile(existing + u'/'));
    // The folder name contains a space, so this shows that the path survives the way into a URL
    // and back.
    EXPECT_EQ(settings.saveDirectoryURL().toLocalFile(), existing + u'/');
}

} // namespace
} // namespace quillora

namespace quillora {

// An empty token stands for having none. Setting it removes the key altogether instead of storing
// an empty value, and the getter answers with an empty string in both cases.
TEST(AppSettingsTest, TheScreenCastRestoreTokenIsStoredAndEmptyRemovesIt)
{
    const QString path = settingsFile();
    AppSettings settings(path);
    EXPECT_EQ(settings.screenCastRestoreToken(), QString());
    settings.setScreenCastRestoreToken(QStringLiteral("0b1c-token"));
    EXPECT_EQ(test::storedValue(path, "quillora.screenCastRestoreToken").toString(), QStringLiteral("0b1c-token"));
    // New settings over the same path read the token from the store, so it does not live only in
    // the object that set it.
    EXPECT_EQ(AppSettings(path).screenCastRestoreToken(), QStringLiteral("0b1c-token"));
    settings.setScreenCastRestoreToken(QStringLiteral("newer"));
    EXPECT_EQ(settings.screenCastRestoreToken(), QStringLiteral("newer"));
    settings.setScreenCastRestoreToken(QString());
    // An invalid variant means that the key is gone; a stored empty text would still be valid.
    EXPECT_FALSE(test::storedValue(path, "quillora.screenCastRestoreToken").isValid());
    EXPECT_EQ(AppSettings(path).screenCastRestoreToken(), QString());
}

} // namespace quillora
