#include "Preferences/StoredKeyCodes.h"

#include "Platform/KeyPositions.h"

#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace quillora {
namespace {

TEST(StoredKeyCodesTest, EachCodeIsOneKeyAndReadsBackFromItsQtKey)
{
    // The right Shift and Control read as the left keys' Qt::Key, which writes the left code.
    const std::map<std::uint32_t, std::uint32_t> rightHand{{60, 56}, {62, 59}};
    QSet<std::uint32_t> codes;
    for (const StoredKeyCodes::Entry& entry : StoredKeyCodes::entries()) {
        EXPECT_FALSE(codes.contains(entry.code)) << entry.code;
        codes.insert(entry.code);
        EXPECT_EQ(StoredKeyCodes::key(entry.code), entry.key) << entry.code;
        const auto right = rightHand.find(entry.code);
        EXPECT_EQ(StoredKeyCodes::code(entry.key), right == rightHand.end() ? entry.code : right->second) << entry.code;
    }
    // 26 letters, 10 digits, 11 punctuation keys, 9 other keys, 12 function keys, Print, Escape
    // and 9 modifier keys.
    EXPECT_EQ(codes.size(), 79);
    EXPECT_EQ(StoredKeyCodes::key(10), std::nullopt) << "a code no Linux key has";
    EXPECT_EQ(StoredKeyCodes::code(Qt::Key_F13), std::nullopt);
}

// A shortcut recorded by its position must be storable, and a stored one must be grabbable at its
// position: neither table may know a key the other does not.
TEST(StoredKeyCodesTest, TheStoredKeysAreTheKeysKnownByPosition)
{
    for (const StoredKeyCodes::Entry& entry : StoredKeyCodes::entries())
        EXPECT_TRUE(KeyPositions::evdevCode(entry.key)) << "stored code " << entry.code;
    for (const KeyPositions::Entry& entry : KeyPositions::entries())
        EXPECT_TRUE(StoredKeyCodes::code(entry.key)) << "evdev " << entry.evdev;
    EXPECT_EQ(StoredKeyCodes::entries().size(), KeyPositions::entries().size());
}

} // namespace
} // namespace quillora
