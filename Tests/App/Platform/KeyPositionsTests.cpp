/*
 * Checks the table that ties evdev key codes to Qt keys, in both directions, and how a key event
 * is named through it. One test walks the whole table and then compares a few fixed codes; the
 * other feeds in hand-made key events.
 */
#include "Platform/KeyPositions.h"

#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace quillora {
namespace {

TEST(KeyPositionsTest, EachEvdevCodeIsOneKeyAndComesBackFromItsQtKey)
{
    // The right Shift and Control report the left keys' Qt::Key, which finds the left key.
    const std::map<std::uint32_t, std::uint32_t> rightHand{{54, 42}, {97, 29}};
    QSet<std::uint32_t> codes;
    for (const KeyPositions::Entry& entry : KeyPositions::entries()) {
        EXPECT_FALSE(codes.contains(entry.evdev)) << entry.evdev;
        codes.insert(entry.evdev);
        EXPECT_EQ(KeyPositions::key(entry.evdev), entry.key) << entry.evdev;
        const auto right = rightHand.find(entry.evdev);
        EXPECT_EQ(KeyPositions::evdevCode(entry.key), right == rightHand.end() ? entry.evdev : right->second)
            << entry.evdev;
    }
    // Well-known evdev codes.
    const std::pair<Qt::Key, std::uint32_t> known[] = {
        {Qt::Key_Escape, 1}, {Qt::Key_A, 30},        {Qt::Key_F1, 59},
        {Qt::Key_Print, 99}, {Qt::Key_Super_L, 125}, {Qt::Key_Up, 103},
    };
    // The loop above would also pass on a table whose codes were all shifted alike; these fixed
    // numbers would not.
    for (const auto& [key, evdev] : known)
        EXPECT_EQ(KeyPositions::evdevCode(key), evdev) << key;
    // F13 has no place in the table, so it gives no code rather than a wrong one.
    EXPECT_EQ(KeyPositions::evdevCode(Qt::Key_F13), std::nullopt);
    EXPECT_EQ(KeyPositions::evdevCode(Qt::Key_Enter), std::nullopt) << "no shortcut is saved on the keypad's Enter";
}

TEST(KeyPositionsTest, APressedKeyIsNamedByItsScanCodeElseByItsOwnKey)
{
    // A native scan code is the evdev code plus 8: 24 is evdev 16, the Q key, whatever letter the
    // layout reports. A scan code of 0 means none, and then the event's own key counts, if the
    // table has it. A nonzero code without a match gives nothing, even when the event's key is
    // known.
    const struct {
        const char* name;
        int key;
        std::uint32_t scanCode;
        std::optional<Qt::Key> expected;
    } cases[] = {
        {"Q under a Russian layout", 0x0419, 24, Qt::Key_Q},     {"Shift+2 reporting @", Qt::Key_At, 11, Qt::Key_2},
        {"right Shift", Qt::Key_Shift, 62, Qt::Key_Shift},       {"keypad 1", Qt::Key_1, 87, std::nullopt},
        {"below the first keycode", Qt::Key_A, 7, std::nullopt}, {"synthetic A", Qt::Key_A, 0, Qt::Key_A},
        {"synthetic Cyrillic letter", 0x0419, 0, std::nullopt},  {"synthetic F13", Qt::Key_F13, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier, c.scanCode, 0, 0);
        EXPECT_EQ(KeyPositions::qtKeyFromEvent(event), c.expected) << c.name;
    }
}

} // namespace
} // namespace quillora
