/*
 * Pins down how global shortcuts are identified and shown as text, which key presses become one,
 * and which key a stored one grabs. Bindings arrive by two routes: `stored` builds settings JSON
 * and sends it through HotKeyCodec::read, while `press` builds a key event and sends it through
 * HotKeyBinding::from. Both routes end in the same value type, so results can be compared with
 * bindings written as Qt combinations. The tests that compare display text first set the shared
 * LocalizationManager to English, so that the expected words do not depend on the language in
 * force.
 */
#include "Actions/GlobalHotKeyAction.h"
#include "Actions/HotKeyBinding.h"
#include "Preferences/HotKeyCodec.h"

#include "Localization/L10nKey.h"
#include "Localization/LocalizationManager.h"
#include "Support/ExpectedMatchers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace quillora {
namespace {

// A shortcut as the settings file stores it: the key's position code and the stored modifier mask.
HotKeyBinding stored(std::uint32_t keyCode, std::uint32_t modifiers)
{
    QJsonObject object;
    // JSON numbers are doubles in Qt, and a double holds every unsigned 32-bit value exactly, so
    // no code or mask is rounded on the way.
    object.insert(QStringLiteral("keyCode"), double(keyCode));
    object.insert(QStringLiteral("modifiers"), double(modifiers));
    // Unwrapped without a check, so callers must pass a pair the codec accepts. A code without a
    // key, such as 999, is still accepted.
    return HotKeyCodec::read(object).value();
}

// The rows must stand in the order of allCases, which is not the order of the raw values:
// captureScrolling is fifth with raw value 8, and openEditor is last with 5. A new action needs
// its row at the matching position.
TEST(GlobalHotKeyActionTest, TableOfRawValuesKeysAndDefaults)
{
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    struct Row {
        GlobalHotKeyAction action;
        std::uint32_t raw;
        const char* storageKey;
        const char* catalogueKey;
        // Empty for an action with no default shortcut; editFromClipboard is the one such row.
        std::optional<HotKeyBinding> binding;
        const char* description;
    };
    const Row rows[] = {
        {GlobalHotKeyAction::quickCommentArea, 1, "quickCommentArea", "hotkey.action.quickCommentArea",
         HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_2, {}}, "Shift+Super+2"},
        {GlobalHotKeyAction::captureArea, 2, "captureArea", "hotkey.action.captureArea",
         HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_6, {}}, "Shift+Super+6"},
        {GlobalHotKeyAction::captureWindow, 3, "captureWindow", "hotkey.action.captureWindow",
         HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_7, {}}, "Shift+Super+7"},
        {GlobalHotKeyAction::captureFullscreen, 4, "captureFullscreen", "hotkey.action.captureFullscreen",
         HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_8, {}}, "Shift+Super+8"},
        {GlobalHotKeyAction::captureScrolling, 8, "captureScrolling", "hotkey.action.captureScrolling",
         HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_9, {}}, "Shift+Super+9"},
        {GlobalHotKeyAction::repeatLastArea, 6, "repeatLastArea", "hotkey.action.repeatLastArea",
         HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_R, {}}, "Shift+Super+R"},
        {GlobalHotKeyAction::editFromClipboard, 7, "editFromClipboard", "hotkey.action.editFromClipboard", std::nullopt,
         ""},
        {GlobalHotKeyAction::openEditor, 5, "openEditor", "hotkey.action.openEditor",
         HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_E, {}}, "Shift+Super+E"},
    };
    // Stops the test on a size mismatch, because the loop uses one index for both lists and would
    // run past the end of a shorter allCases.
    ASSERT_EQ(GlobalHotKeyActions::allCases.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.storageKey);
        EXPECT_EQ(GlobalHotKeyActions::allCases[i], row.action);
        EXPECT_EQ(rawValue(row.action), row.raw);
        // The way back goes by value, not by position: raw 8 must give captureScrolling, although
        // openEditor is the eighth row.
        EXPECT_EQ(globalHotKeyActionFromRawValue(row.raw), row.action);
        EXPECT_EQ(storageKey(row.action), QLatin1String(row.storageKey));
        EXPECT_EQ(rawValue(l10nKey(row.action)), QLatin1String(row.catalogueKey));
        EXPECT_EQ(defaultBinding(row.action), row.binding);
        // Without a default the left side is a null QString, which Qt treats as equal to the row's
        // empty text.
        EXPECT_EQ(row.binding ? row.binding->localizedDisplayString() : QString(), QLatin1String(row.description));
        // Only a non-empty name is required, so its wording can change without touching the table.
        EXPECT_FALSE(displayName(row.action).isEmpty());
    }
}

TEST(GlobalHotKeyActionTest, IdentifiersOutsideOneToEightAreNoAction)
{
    // 0 and 9 lie directly beside the valid range, and 0xFFFFFFFF is the largest 32-bit value.
    for (const std::uint32_t raw : {0u, 9u, 999u, 0xFFFFFFFFu})
        EXPECT_EQ(globalHotKeyActionFromRawValue(raw), std::nullopt) << raw;
}

TEST(HotKeyBindingTest, DisplayStrings)
{
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    // Modifier names come out in a fixed order whatever the mask: 0x1B00 is 0x1000 + 0x800 + 0x200
    // + 0x100 and gives Ctrl, Alt, Shift, Super, then the key. A code with no known key is shown
    // as its number, so 10 becomes "#10" instead of an empty text.
    const struct {
        std::uint32_t keyCode, modifiers;
        const char* text;
    } rows[] = {
        {19, 0x300, "Shift+Super+2"},
        {19, 0x1B00, "Ctrl+Alt+Shift+Super+2"},
        {0, 0x1000, "Ctrl+A"},
        {0, 0x800, "Alt+A"},
        {96, 0, "F5"},
        {105, 0, "Print"},
        {105, 0x200, "Shift+Print"},
        {53, 0x100, "Super+Esc"},
        {10, 0, "#10"},
        {999, 0, "#999"},
        // Bits outside the four are kept in storage but not shown.
        {14, 0x4300, "Shift+Super+E"},
        {42, 0x100, "Super+\\"},
        {50, 0x100, "Super+`"},
        {36, 0x1000, "Ctrl+Enter"},
        {49, 0x1000, "Ctrl+Space"},
        {123, 0x1000, "Ctrl+\u2190"},
    };
    // The expected text is decoded as UTF-8 because the arrow for code 123 lies outside Latin-1.
    for (const auto& row : rows)
        EXPECT_EQ(stored(row.keyCode, row.modifiers).localizedDisplayString(), QString::fromUtf8(row.text))
            << row.keyCode << " " << row.modifiers;
}

// A key press as the recorder sees it: with only a Qt::Key (synthetic events), or with the X
// keycode of the physical key as a real X11 press carries it.
struct PressCase {
    const char* name;
    Qt::Key qtKey;
    // A different numbering from the stored position code: the 2 key is keycode 11 here and code
    // 19 in storage.
    std::uint32_t xKeycode;
    Qt::KeyboardModifiers modifiers;
    // Empty when the press must not become a shortcut.
    std::optional<HotKeyBinding> expected;
};

// A nativeScanCode of 0 means the event names no physical key, which leaves HotKeyBinding::from
// only the Qt::Key to go by.
std::optional<HotKeyBinding> press(Qt::Key key, Qt::KeyboardModifiers modifiers, std::uint32_t nativeScanCode)
{
    const QKeyEvent event(QEvent::KeyPress, key, modifiers, nativeScanCode, 0, 0);
    return HotKeyBinding::from(event);
}

TEST(HotKeyBindingTest, FromEventThroughBothKeyMaps)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // A modifier key is no shortcut by itself, nor with a second modifier held, as in Alt with
    // Shift. A letter needs more than Shift: Shift+A is refused and Shift+Super+A accepted. F5 and
    // Print may stand alone, while Escape needs a modifier. F13 gives nothing, and neither does
    // Hyper, even with Ctrl held.
    const PressCase cases[] = {
        {"Shift alone", Qt::Key_Shift, 50, Qt::ShiftModifier, std::nullopt},
        {"Super alone", Qt::Key_Super_L, 133, Qt::MetaModifier, std::nullopt},
        {"Ctrl alone", Qt::Key_Control, 37, Qt::ControlModifier, std::nullopt},
        {"Alt with Shift", Qt::Key_Alt, 64, Qt::AltModifier | Qt::ShiftModifier, std::nullopt},
        {"Caps Lock", Qt::Key_CapsLock, 66, none, std::nullopt},
        {"Shift+A", Qt::Key_A, 38, Qt::ShiftModifier, std::nullopt},
        {"A alone", Qt::Key_A, 38, none, std::nullopt},
        {"Shift+Super+A", Qt::Key_A, 38, Qt::ShiftModifier | Qt::MetaModifier,
         HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_A, {}}},
        {"Ctrl+Alt+2", Qt::Key_2, 11, Qt::ControlModifier | Qt::AltModifier,
         HotKeyBinding{Qt::ControlModifier | Qt::AltModifier | Qt::Key_2, {}}},
        {"F5", Qt::Key_F5, 71, none, HotKeyBinding{QKeyCombination(Qt::Key_F5), {}}},
        {"Shift+F12", Qt::Key_F12, 96, Qt::ShiftModifier, HotKeyBinding{Qt::ShiftModifier | Qt::Key_F12, {}}},
        {"F13", Qt::Key_F13, 191, none, std::nullopt},
        {"Print", Qt::Key_Print, 107, none, HotKeyBinding{QKeyCombination(Qt::Key_Print), {}}},
        {"Shift+Print", Qt::Key_Print, 107, Qt::ShiftModifier, HotKeyBinding{Qt::ShiftModifier | Qt::Key_Print, {}}},
        {"Escape", Qt::Key_Escape, 9, none, std::nullopt},
        {"Super+Escape", Qt::Key_Escape, 9, Qt::MetaModifier, HotKeyBinding{Qt::MetaModifier | Qt::Key_Escape, {}}},
        {"Hyper is not in the table", Qt::Key_Hyper_L, 207, Qt::ControlModifier, std::nullopt},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs twice so that the two key maps have to agree: F5 must give the same
        // binding from Qt::Key_F5 alone and from keycode 71.
        EXPECT_EQ(press(c.qtKey, c.modifiers, 0), c.expected) << "by Qt::Key";
        EXPECT_EQ(press(c.qtKey, c.modifiers, c.xKeycode), c.expected) << "by X keycode";
    }
}

// The Qt::Key and the keycode disagree in these presses, and a non-zero keycode decides alone.
// Keycode 11 gives Key_2 although the event says '@', and 87 gives no binding instead of falling
// back to Key_1.
TEST(HotKeyBindingTest, ScanCodeWinsOverTheLayoutsLetter)
{
    // Under a non-Latin layout the Q position reports a Cyrillic letter; the key position counts.
    EXPECT_EQ(press(Qt::Key(0x0419), Qt::MetaModifier, 24), (HotKeyBinding{Qt::MetaModifier | Qt::Key_Q, {}}));
    // Shift+Super+2 on a US layout reports '@' as the key.
    EXPECT_EQ(press(Qt::Key_At, Qt::ShiftModifier | Qt::MetaModifier, 11),
              (HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_2, {}}));
    // Keypad 1 reports the same Qt::Key as the digit row's 1, but its position has no code.
    EXPECT_EQ(press(Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, 87), std::nullopt);
}

TEST(HotKeyBindingTest, AStoredShortcutGrabsTheKeyAtItsPosition)
{
    // The key is named by what it types on a US layout, whatever the user's layout is.
    const struct {
        std::uint32_t keyCode, modifiers;
        // Empty when there is no key to grab. The modifier in {10, 0x100} does not change that,
        // even though code 10 still has a display text.
        std::optional<QKeyCombination> keys;
    } cases[] = {
        {12, 0x100, Qt::MetaModifier | Qt::Key_Q},
        {1, 0x1800, Qt::ControlModifier | Qt::AltModifier | Qt::Key_S},
        {19, 0x300, Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_2},
        {105, 0, QKeyCombination(Qt::Key_Print)},
        {123, 0x1000, Qt::ControlModifier | Qt::Key_Left},
        {0, 0x4200, Qt::ShiftModifier | Qt::Key_A}, // a bit without a key stays out
        {10, 0x100, std::nullopt}, // a code no Linux key has
        {400, 0, std::nullopt},
    };
    // The limits on recorded presses do not apply to stored shortcuts: HotKeyBinding::from refuses
    // Shift+A, yet the stored pair {0, 0x4200} grabs it.
    for (const auto& c : cases)
        EXPECT_EQ(stored(c.keyCode, c.modifiers).grabbedKeys(), c.keys) << c.keyCode << " " << c.modifiers;
}

// The defaults are written in Qt's names; the stored codes an earlier version wrote for them read
// back as the same bindings, and the bindings write back as those codes.
TEST(HotKeyBindingTest, DefaultsMatchTheirStoredCodes)
{
    // editFromClipboard has no row because it has no default to store. The other actions share the
    // mask 0x300, which is 0x200 for Shift plus 0x100 for Super.
    const struct {
        GlobalHotKeyAction action;
        std::uint32_t keyCode;
    } rows[] = {
        {GlobalHotKeyAction::quickCommentArea, 19}, {GlobalHotKeyAction::captureArea, 22},
        {GlobalHotKeyAction::captureWindow, 26},    {GlobalHotKeyAction::captureFullscreen, 28},
        {GlobalHotKeyAction::captureScrolling, 25}, {GlobalHotKeyAction::repeatLastArea, 15},
        {GlobalHotKeyAction::openEditor, 14},
    };
    for (const auto& row : rows) {
        const std::optional<HotKeyBinding> binding = defaultBinding(row.action);
        // Has to hold before the binding is dereferenced below.
        ASSERT_TRUE(binding) << row.keyCode;
        EXPECT_EQ(stored(row.keyCode, 0x300), *binding) << row.keyCode;
        const auto written = HotKeyCodec::write(*binding);
        ASSERT_THAT(written, test::IsOk());
        // toInt gives 0 for a missing member, and no row expects 0, so a member that was not
        // written fails here.
        EXPECT_EQ(written->toObject().value(QStringLiteral("keyCode")).toInt(), int(row.keyCode));
        EXPECT_EQ(written->toObject().value(QStringLiteral("modifiers")).toInt(), 0x300);
    }
}

} // namespace
} // namespace quillora
