/*
 * Checks how the settings keep global shortcuts, the interface scale and the application icon. A
 * shortcut change goes in through AppSettings and is looked for in the places where it comes out:
 * the effective binding, the label, the JSON text in the settings file, the change signal and the
 * calls that reach a fake registrar. The registrar hears of changes in two ways, an update for one
 * action or a reload of them all, and the tests keep the two apart. The codec that reads and
 * writes the stored JSON is also tested directly, without any settings object around it.
 */
#include "Actions/HotKeyRegistrar.h"
#include "Preferences/AppSettings.h"
#include "Preferences/HotKeyCodec.h"
#include "Support/SettingsLocation.h"
#include "Theme/AppAppearance.h"
#include "Theme/QuilUIScale.h"

#include "SettingsFile.h"
#include "Support/ExpectedMatchers.h"

#include <QGuiApplication>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace quillora {
namespace {

using test::iniQuoted;
using test::settingsFile;
using test::storedValue;

// Records what the settings ask of the registrar, with each action's binding at reload time.
class FakeRegistrar final : public HotKeyRegistrar {
public:
    // One action with the binding the registrar was given for it. An empty binding means the
    // action has no shortcut. The defaulted comparison lets whole lists be checked at once, order
    // included.
    struct Update {
        GlobalHotKeyAction action;
        std::optional<HotKeyBinding> binding;
        friend bool operator==(const Update&, const Update&) = default;
    };
    // Reports success every time, so these tests cover only what the settings ask for, not what
    // they do when a key is refused.
    bool updateBinding(GlobalHotKeyAction action, const std::optional<HotKeyBinding>& binding) override
    {
        updates.push_back({action, binding});
        return true;
    }
    // Asks the settings for the bindings during the call instead of keeping a reference. A reload
    // sent before the new bindings were in place would therefore show up as old values in the
    // recorded list.
    void reloadAll(const AppSettings& settings) override
    {
        std::vector<Update> all;
        for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases)
            all.push_back({action, settings.binding(action)});
        reloads.push_back(all);
    }
    std::vector<Update> updates;
    std::vector<std::vector<Update>> reloads;
};

// Text that is missing or does not parse comes back as an empty object, so a check that a key is
// absent also passes when nothing is stored. Checks on the exact stored text use storedValue
// instead.
QJsonObject storedOverrides(const QString& path)
{
    return QJsonDocument::fromJson(storedValue(path, "quillora.hotKeyOverrides").toString().toUtf8()).object();
}

// Shift+Super+4, since Qt's Meta modifier is shown as Super. Its stored form is keyCode 21 with
// modifiers 768, which the JSON checks below spell out.
constexpr HotKeyBinding shiftSuper4{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_4, {}};

// Members are built in the order they are declared, so path has to stay above settings, which
// opens it. The registrar is attached in SetUp, when all three exist.
class ShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override { settings.setHotKeyRegistrar(&registrar); }

    const QString path = settingsFile();
    AppSettings settings{path};
    FakeRegistrar registrar;
};

TEST_F(ShortcutsTest, DefaultsWithoutOverrides)
{
    EXPECT_EQ(settings.binding(GlobalHotKeyAction::captureArea),
              (HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_6, {}}));
    // This action has no shortcut by default, which makes it the case for clearing something that
    // is already empty. Its label is an empty string.
    EXPECT_EQ(settings.binding(GlobalHotKeyAction::editFromClipboard), std::nullopt);
    EXPECT_EQ(settings.shortcutLabel(GlobalHotKeyAction::captureArea), QStringLiteral("Shift+Super+6"));
    EXPECT_EQ(settings.shortcutLabel(GlobalHotKeyAction::editFromClipboard), QString());
}

TEST_F(ShortcutsTest, SetBindingStoresOverridesAndReregisters)
{
    QSignalSpy spy(&settings, &AppSettings::hotKeyOverridesChanged);

    settings.setBinding(shiftSuper4, GlobalHotKeyAction::captureArea);
    EXPECT_EQ(settings.binding(GlobalHotKeyAction::captureArea), shiftSuper4);
    EXPECT_EQ(settings.shortcutLabel(GlobalHotKeyAction::captureArea), QStringLiteral("Shift+Super+4"));
    // The text is compared exactly, so a change in member names, spacing or number format fails
    // here. Files already stored depend on that form.
    EXPECT_EQ(storedValue(path, "quillora.hotKeyOverrides").toString(),
              QStringLiteral(R"({"captureArea":{"binding":{"keyCode":21,"modifiers":768}}})"));

    // Recording the default again removes the entry.
    settings.setBinding(defaultBinding(GlobalHotKeyAction::captureArea), GlobalHotKeyAction::captureArea);
    // An override equal to the default is dropped, not stored. The action then goes on following
    // the default.
    EXPECT_FALSE(storedOverrides(path).contains(QStringLiteral("captureArea")));
    EXPECT_EQ(settings.binding(GlobalHotKeyAction::captureArea), defaultBinding(GlobalHotKeyAction::captureArea));

    // Clearing a default shortcut records an empty override; clearing none removes the entry.
    settings.setBinding(std::nullopt, GlobalHotKeyAction::openEditor);
    // No entry means the default applies, while an empty entry means the shortcut was taken away.
    // The full comparison also shows that nothing is left of captureArea.
    EXPECT_EQ(storedValue(path, "quillora.hotKeyOverrides").toString(), QStringLiteral(R"({"openEditor":{}})"));
    EXPECT_EQ(settings.binding(GlobalHotKeyAction::openEditor), std::nullopt);
    settings.setBinding(std::nullopt, GlobalHotKeyAction::editFromClipboard);
    EXPECT_FALSE(settings.hotKeyOverrides().contains(QStringLiteral("editFromClipboard")));

    // Every change in place is announced, even one that leaves the dictionary as it was.
    EXPECT_EQ(spy.count(), 4);
    const std::vector<FakeRegistrar::Update> expected = {
        {GlobalHotKeyAction::captureArea, shiftSuper4},
        {GlobalHotKeyAction::captureArea, defaultBinding(GlobalHotKeyAction::captureArea)},
        {GlobalHotKeyAction::openEditor, std::nullopt},
        {GlobalHotKeyAction::editFromClipboard, std::nullopt},
    };
    // Each setBinding call gives one update with the binding now in force, even the last one,
    // which stored nothing. A full reload is not used for single changes.
    EXPECT_EQ(registrar.updates, expected);
    EXPECT_TRUE(registrar.reloads.empty());
}

TEST_F(ShortcutsTest, AssigningTheDictionaryRegistersNothing)
{
    // Replacing the whole dictionary changes what binding() answers but sends the registrar
    // neither updates nor a reload, unlike setBinding.
    settings.setHotKeyOverrides({{storageKey(GlobalHotKeyAction::captureWindow), StoredHotKeyOverride{}}});
    EXPECT_EQ(settings.binding(GlobalHotKeyAction::captureWindow), std::nullopt);
    EXPECT_TRUE(registrar.updates.empty());
    EXPECT_TRUE(registrar.reloads.empty());
}

TEST_F(ShortcutsTest, UnknownEntriesAreWrittenBackUntilReset)
{
    // laterAction stands for a key that matches no known action. It has to survive a write caused
    // by some other action.
    const QString stored =
        settingsFile("quillora.hotKeyOverrides=" + iniQuoted(R"({"laterAction":{},"openEditor":{}})"));
    AppSettings other(stored);
    other.setHotKeyRegistrar(&registrar);
    other.setBinding(shiftSuper4, GlobalHotKeyAction::captureArea);
    EXPECT_TRUE(storedOverrides(stored).contains(QStringLiteral("laterAction")));
    // Three entries: the two that were in the file and the new captureArea.
    EXPECT_EQ(storedOverrides(stored).size(), 3);

    // Created after setBinding, so it counts the signal of the reset alone.
    QSignalSpy spy(&other, &AppSettings::hotKeyOverridesChanged);
    other.resetHotKeysToDefaults();
    EXPECT_EQ(spy.count(), 1);
    // The reset drops the unknown entry too, so the stored text is an empty object.
    EXPECT_EQ(storedValue(stored, "quillora.hotKeyOverrides").toString(), QStringLiteral("{}"));
    // Stops the test here if no reload came, because front() on an empty list is undefined.
    ASSERT_EQ(registrar.reloads.size(), 1u);
    for (const auto& update : registrar.reloads.front())
        EXPECT_EQ(update.binding, defaultBinding(update.action)) << storageKey(update.action).toStdString();
}

TEST_F(ShortcutsTest, ScreenshotPresetUsesPrintKeys)
{
    // The preset sends an update for each of its two actions and one full reload as well.
    settings.applySystemScreenshotReplacementPreset();
    const HotKeyBinding print{QKeyCombination(Qt::Key_Print), {}};
    const HotKeyBinding shiftPrint{Qt::ShiftModifier | Qt::Key_Print, {}};
    EXPECT_EQ(settings.binding(GlobalHotKeyAction::captureFullscreen), print);
    EXPECT_EQ(settings.binding(GlobalHotKeyAction::captureArea), shiftPrint);
    EXPECT_EQ(settings.shortcutLabel(GlobalHotKeyAction::captureFullscreen), QStringLiteral("Print"));
    EXPECT_EQ(settings.shortcutLabel(GlobalHotKeyAction::captureArea), QStringLiteral("Shift+Print"));
    EXPECT_TRUE(settings.conflictingActions(GlobalHotKeyAction::captureArea).empty());
    const std::vector<FakeRegistrar::Update> expected = {{GlobalHotKeyAction::captureFullscreen, print},
                                                         {GlobalHotKeyAction::captureArea, shiftPrint}};
    EXPECT_EQ(registrar.updates, expected);
    ASSERT_EQ(registrar.reloads.size(), 1u);
    // Position 3 is where captureFullscreen stands in allCases, counting from 0, so a new order
    // there changes this index. The recorded value also shows that the reload came after the Print
    // key was set.
    EXPECT_EQ(registrar.reloads.front()[3], (FakeRegistrar::Update{GlobalHotKeyAction::captureFullscreen, print}));

    // The preset does not look for conflicts.
    settings.setBinding(shiftPrint, GlobalHotKeyAction::openEditor);
    // A binding already in use is accepted and then reported as a conflict; setBinding does not
    // refuse it.
    EXPECT_EQ(settings.conflictingActions(GlobalHotKeyAction::captureArea),
              std::vector<GlobalHotKeyAction>{GlobalHotKeyAction::openEditor});
}

TEST_F(ShortcutsTest, Conflicts)
{
    // quickCommentArea is never set in this test: it takes part because Shift+Super+2 is its
    // default. Defaults and overrides are compared alike.
    settings.setBinding(HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_2, {}},
                        GlobalHotKeyAction::openEditor);
    settings.setBinding(HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_2, {}},
                        GlobalHotKeyAction::editFromClipboard);
    // The asked action is left out of its own list. The order does not follow the assignments:
    // openEditor was set first, yet comes last in the second list.
    EXPECT_EQ(settings.conflictingActions(GlobalHotKeyAction::openEditor),
              (std::vector{GlobalHotKeyAction::quickCommentArea, GlobalHotKeyAction::editFromClipboard}));
    EXPECT_EQ(settings.conflictingActions(GlobalHotKeyAction::quickCommentArea),
              (std::vector{GlobalHotKeyAction::editFromClipboard, GlobalHotKeyAction::openEditor}));

    // Same key, other modifiers: no conflict.
    settings.setBinding(HotKeyBinding{Qt::ControlModifier | Qt::Key_6, {}}, GlobalHotKeyAction::captureWindow);
    EXPECT_TRUE(settings.conflictingActions(GlobalHotKeyAction::captureArea).empty());

    // An action without a shortcut conflicts with nothing.
    settings.setBinding(std::nullopt, GlobalHotKeyAction::repeatLastArea);
    EXPECT_TRUE(settings.conflictingActions(GlobalHotKeyAction::repeatLastArea).empty());
}

TEST(StoredHotKeyOverrideTest, JsonCases)
{
    // Text that does not parse would turn into an empty object here and pass as a cleared
    // shortcut, so the cases must be valid JSON. Broken text is left to the decode cases below.
    const auto read = [](const char* text) {
        return HotKeyCodec::readOverride(QJsonDocument::fromJson(text).object());
    };
    ASSERT_THAT(read("{}"), test::IsOk());
    EXPECT_EQ(read("{}")->binding, std::nullopt);
    // A null binding reads like a missing one: both mean no shortcut. The unknown member "note" in
    // the next case is ignored.
    ASSERT_THAT(read(R"({"binding":null})"), test::IsOk());
    EXPECT_EQ(read(R"({"binding":null})")->binding, std::nullopt);
    ASSERT_THAT(read(R"({"binding":{"keyCode":21,"modifiers":768},"note":1})"), test::IsOk());
    EXPECT_EQ(read(R"({"binding":{"keyCode":21,"modifiers":768}})")->binding, shiftSuper4);
    // A fault inside the binding and an override that is no object at all give different error
    // codes.
    EXPECT_THAT(read(R"({"binding":{"modifiers":768}})"), test::HasError(ErrorCode::invalidHotKeyBinding));
    EXPECT_THAT(read(R"({"binding":true})"), test::HasError(ErrorCode::invalidHotKeyBinding));
    EXPECT_THAT(HotKeyCodec::readOverride(QJsonValue(QStringLiteral("x"))),
                test::HasError(ErrorCode::invalidHotKeyOverrides));

    EXPECT_EQ(
        QJsonDocument(HotKeyCodec::writeOverride(StoredHotKeyOverride{})->toObject()).toJson(QJsonDocument::Compact),
        "{}");
    // Listed with openEditor first, while the encoded text has captureArea first: the keys come
    // out sorted, so equal dictionaries give equal text.
    const HotKeyOverrides overrides = {{QStringLiteral("openEditor"), StoredHotKeyOverride{}},
                                       {QStringLiteral("captureArea"), StoredHotKeyOverride{shiftSuper4}}};
    const auto encoded = HotKeyCodec::encode(overrides);
    ASSERT_THAT(encoded, test::IsOk());
    EXPECT_EQ(*encoded, R"({"captureArea":{"binding":{"keyCode":21,"modifiers":768}},"openEditor":{}})");
    const auto decoded = HotKeyCodec::decode(*encoded);
    ASSERT_THAT(decoded, test::IsOk());
    EXPECT_EQ(*decoded, overrides);
    // One bad entry fails the whole dictionary: "a" is a valid override, but "b" is an array, and
    // no partial result is returned.
    for (const char* bad : {"[]", "7", "not json", R"({"a":{},"b":[]})", ""})
        EXPECT_THAT(HotKeyCodec::decode(bad), test::HasError(ErrorCode::invalidHotKeyOverrides)) << bad;
}

TEST(InterfaceScaleTest, StepsStopAtTheLimits)
{
    const QString path = settingsFile();
    AppSettings settings(path);

    // The return value tells whether the scale changed, so a reset at 1.0 gives false.
    EXPECT_FALSE(settings.resetUIScale());
    EXPECT_TRUE(settings.zoomInUI());
    EXPECT_EQ(settings.uiScale(), 1.1);

    settings.setUiScale(1.5);
    EXPECT_FALSE(settings.canZoomInUI());
    EXPECT_TRUE(settings.canZoomOutUI());
    QSignalSpy spy(&settings, &AppSettings::uiScaleChanged);
    EXPECT_FALSE(settings.zoomInUI());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(settings.zoomOutUI());
    EXPECT_EQ(settings.uiScale(), 1.4);

    // A full step of 0.1 from 0.9 would give 0.8, below the limit. The step is cut short at 0.85
    // and still counts as a change; only the next one is refused.
    settings.setUiScale(0.9);
    EXPECT_TRUE(settings.zoomOutUI());
    EXPECT_EQ(settings.uiScale(), 0.85);
    EXPECT_FALSE(settings.canZoomOutUI());
    EXPECT_FALSE(settings.zoomOutUI());
    EXPECT_EQ(storedValue(path, "quillora.uiScale").toDouble(), 0.85);

    EXPECT_TRUE(settings.resetUIScale());
    EXPECT_EQ(settings.uiScale(), 1.0);
    EXPECT_FALSE(settings.resetUIScale());
}

// The settings over the user's own file, as the program makes them: the stored scale written here
// is what they start from, and what the views read as the scale steps.
TEST(InterfaceScaleTest, TheProgramsSettingsStartFromTheStoredScale)
{
    {
        // The block closes the QSettings object before AppSettings opens the file, so the value
        // has been written out by then. It is stored as text, as in a file read from disk.
        QSettings file(SettingsLocation::defaultFilePath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("quillora.uiScale"), QStringLiteral("1.4"));
    }
    AppSettings settings(SettingsLocation::defaultFilePath());
    EXPECT_EQ(settings.uiScale(), 1.4);
    settings.setUiScale(1.2);
    EXPECT_EQ(settings.uiScale(), 1.2);
    EXPECT_TRUE(settings.zoomInUI());
    EXPECT_EQ(settings.uiScale(), 1.3);
    settings.setUiScale(QuilUIScale::defaultScale);
    EXPECT_EQ(settings.uiScale(), 1.0);
}

TEST(AppIconTest, IconComesFromTheResource)
{
    AppAppearance::applyAppIcon();
    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    // A QIcon made from a missing file need not be null, so only asking for a pixmap shows that
    // the image loads.
    EXPECT_FALSE(icon.pixmap(64, 64).isNull());
}

} // namespace
} // namespace quillora
