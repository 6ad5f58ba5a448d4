/*
 * Checks that a stored shortcut, a JSON object with a key code and a modifier mask, survives the
 * trip into a HotKeyBinding and back. Most of the checks read the object, compare the binding,
 * write it again and compare the text. What a Qt combination cannot express travels in the
 * binding's HotKeyRemainder, and write needs it to rebuild the original numbers. Input that cannot
 * be converted comes back as the error invalidHotKeyBinding, in both directions.
 */
#include "Preferences/HotKeyCodec.h"

#include "SettingsFile.h"
#include "Support/ExpectedMatchers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <gtest/gtest.h>

namespace quillora {
namespace {

// Qt keeps object members sorted by key, so keyCode comes before modifiers, and the expected texts
// must use that order without spaces. A value that is not an object turns into {}.
QByteArray compact(const QJsonValue& value)
{
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// Stored text -> combination and what it cannot hold -> the same text again.
void expectRoundTrip(const QByteArray& stored, const HotKeyBinding& expected)
{
    const auto read = HotKeyCodec::read(QJsonDocument::fromJson(stored).object());
    // Guards the dereference below. A failure returns from this helper only, and the caller's loop
    // goes on with its next row.
    ASSERT_THAT(read, test::IsOk()) << stored.constData();
    EXPECT_EQ(*read, expected) << stored.constData();
    const auto written = HotKeyCodec::write(*read);
    ASSERT_THAT(written, test::IsOk()) << stored.constData();
    EXPECT_EQ(compact(*written), stored);
}

TEST(HotKeyCodecTest, StoredShortcutsReadIntoCombinationsAndWriteBackAsTheyWere)
{
    using R = HotKeyRemainder;
    // 768 is 0x300, Shift plus Super, and fits into Qt flags completely. 16896 is 0x4200: 0x200
    // becomes Shift, and 0x4000 goes into the remainder. A position is kept when the Qt::Key could
    // not lead back to it: 56 and 60 both read as Key_Shift, so 60 is remembered, while an empty
    // remainder writes 56.
    const struct {
        const char* stored;
        HotKeyBinding binding;
    } rows[] = {
        {R"({"keyCode":22,"modifiers":768})", {Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_6, {}}},
        {R"({"keyCode":1,"modifiers":6144})", {Qt::ControlModifier | Qt::AltModifier | Qt::Key_S, {}}},
        {R"({"keyCode":105,"modifiers":0})", {QKeyCombination(Qt::Key_Print), {}}},
        {R"({"keyCode":123,"modifiers":4096})", {Qt::ControlModifier | Qt::Key_Left, {}}},
        // Mask bits without a Qt modifier are kept beside the combination.
        {R"({"keyCode":0,"modifiers":16896})", {Qt::ShiftModifier | Qt::Key_A, R{std::nullopt, 0x4000}}},
        // Right Shift and right Control report the left keys' Qt::Key: the position stays.
        {R"({"keyCode":60,"modifiers":256})", {Qt::MetaModifier | Qt::Key_Shift, R{60, 0}}},
        {R"({"keyCode":62,"modifiers":0})", {QKeyCombination(Qt::Key_Control), R{62, 0}}},
        {R"({"keyCode":56,"modifiers":0})", {QKeyCombination(Qt::Key_Shift), {}}},
        // Codes no Linux key has.
        {R"({"keyCode":10,"modifiers":256})", {Qt::MetaModifier | Qt::Key_unknown, R{10, 0}}},
        {R"({"keyCode":4294967295,"modifiers":16384})", {QKeyCombination(Qt::Key_unknown), R{4294967295u, 0x4000}}},
        {R"({"keyCode":4294967295,"modifiers":4294967295})",
         {Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::Key_unknown,
          R{4294967295u, 0xffffffffu & ~0x1b00u}}},
    };
    for (const auto& row : rows)
        expectRoundTrip(row.stored, row.binding);
    // Members beside the two are dropped.
    const auto extra =
        HotKeyCodec::read(QJsonDocument::fromJson(R"({"keyCode":22,"modifiers":768,"other":true})").object());
    ASSERT_THAT(extra, test::IsOk());
    EXPECT_EQ(*extra, (HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_6, {}}));
}

// Every shortcut in a settings file an earlier version wrote comes back as the same text.
TEST(HotKeyCodecTest, TheEarlierVersionsSettingsFileKeepsItsShortcuts)
{
    const QByteArray earlier =
        test::readSourceFile(QStringLiteral("Tests/App/Preferences/fixtures/earlier-version.conf"));
    ASSERT_FALSE(earlier.isEmpty());
    const QString path = test::settingsFile();
    {
        // The inner scope closes the file, so the buffered bytes are written out before
        // storedValue reads the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    // The overrides sit in one setting as JSON text, an object with the action's storage key as
    // member name.
    const QJsonObject overrides =
        QJsonDocument::fromJson(test::storedValue(path, "quillora.hotKeyOverrides").toString().toUtf8()).object();
    int bindings = 0;
    for (const QJsonValue& entry : overrides) {
        const QJsonValue stored = entry.toObject().value(QStringLiteral("binding"));
        // An override without a binding has nothing to convert and is not counted.
        if (stored.isUndefined())
            continue;
        ++bindings;
        const auto read = HotKeyCodec::read(stored);
        ASSERT_THAT(read, test::IsOk());
        const auto written = HotKeyCodec::write(*read);
        ASSERT_THAT(written, test::IsOk());
        EXPECT_EQ(compact(*written), compact(stored));
    }
    // Without this count, an unreadable setting would give an empty object and the loop would pass
    // with nothing checked.
    EXPECT_EQ(bindings, 1);
    const auto area = HotKeyCodec::read(overrides.value(QStringLiteral("captureArea"))[QStringLiteral("binding")]);
    ASSERT_THAT(area, test::IsOk());
    // Key_4 differs from captureArea's default, Key_6, which shows that the shortcut came from the
    // file.
    EXPECT_EQ(area->keys, Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_4);
}

TEST(HotKeyCodecTest, EachStoredMaskBitIsOneQtModifier)
{
    const std::pair<std::uint32_t, Qt::KeyboardModifiers> cases[] = {
        {0x100, Qt::MetaModifier},
        {0x200, Qt::ShiftModifier},
        {0x800, Qt::AltModifier},
        {0x1000, Qt::ControlModifier},
        {0x1B00, Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier},
        {0x4000, Qt::NoModifier}, // no Qt counterpart
        {0x4300, Qt::ShiftModifier | Qt::MetaModifier},
    };
    for (const auto& [mask, qt] : cases) {
        // Code 0 is a valid key and only fills the required member; the test looks at the
        // modifiers alone.
        QJsonObject stored{{QStringLiteral("keyCode"), 0}, {QStringLiteral("modifiers"), double(mask)}};
        const auto read = HotKeyCodec::read(stored);
        ASSERT_THAT(read, test::IsOk());
        EXPECT_EQ(read->keys.keyboardModifiers(), qt) << std::hex << mask;
    }
}

TEST(HotKeyCodecTest, MalformedStoredShortcutsAndUnstorableKeysFail)
{
    // Both members must be present and be whole numbers in the unsigned 32-bit range. 4294967295
    // passes in the round-trip rows, and 4294967296 is one too many. Other types are refused, not
    // converted, so the string "15" does not count as 15.
    for (const char* bad : {R"({"keyCode": 15})", R"({"modifiers": 768})", R"({"keyCode": -1, "modifiers": 0})",
                            R"({"keyCode": 4294967296, "modifiers": 0})", R"({"keyCode": 1.5, "modifiers": 0})",
                            R"({"keyCode": "15", "modifiers": 0})", R"({"keyCode": null, "modifiers": 0})"})
        EXPECT_THAT(HotKeyCodec::read(QJsonDocument::fromJson(bad).object()),
                    test::HasError(ErrorCode::invalidHotKeyBinding))
            << bad;
    EXPECT_THAT(HotKeyCodec::read(QJsonValue(15)), test::HasError(ErrorCode::invalidHotKeyBinding));
    // A key the stored form has no code for cannot be written.
    EXPECT_THAT(HotKeyCodec::write(HotKeyBinding{Qt::ControlModifier | Qt::Key_F13, {}}),
                test::HasError(ErrorCode::invalidHotKeyBinding));
}

} // namespace
} // namespace quillora
