/*
 * Checks the mapping between Qt keys and X keycodes in both directions, and the translation of Qt
 * modifiers into an X modifier mask. Keys and keycodes without a counterpart must give nullopt,
 * while modifiers without a bit are left out of the mask.
 */
#include "Platform/X11/X11KeyCodes.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

TEST(X11KeyCodesTest, KeysAreFoundByPositionNotByTheLayoutsSymbols)
{
    // X keycodes of a pc105 keyboard, fixed whatever layout is active: a Russian layout puts
    // Cyrillic letters on 24 and 39, and the shortcut must stay there.
    const struct {
        Qt::Key key;
        std::optional<std::uint32_t> keycode;
    } cases[] = {
        {Qt::Key_Q, 24},
        {Qt::Key_S, 39},
        {Qt::Key_2, 11},
        {Qt::Key_Print, 107},
        {Qt::Key_F5, 71},
        {Qt::Key_Escape, 9},
        {Qt::Key_Return, 36},
        {Qt::Key_Enter, 104},
        {Qt::Key_Space, 65},
        {Qt::Key_Left, 113},
        {Qt::Key_Super_L, 133},
        {Qt::Key_F13, std::nullopt},
        {Qt::Key(0x0419), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(X11KeyCodes::keycode(c.key), c.keycode) << c.key;
        // Only mapped keys are looked up backwards: Return gives 36 and 36 must give Return again,
        // not Enter, which has 104.
        if (c.keycode) {
            EXPECT_EQ(X11KeyCodes::key(*c.keycode), c.key) << *c.keycode;
        }
    }
    EXPECT_EQ(X11KeyCodes::key(7), std::nullopt) << "below the first keycode";
    EXPECT_EQ(X11KeyCodes::key(191), std::nullopt) << "F13, which no shortcut uses";
}

TEST(X11KeyCodesTest, ModifiersBecomeTheCoreModifierBits)
{
    const struct {
        Qt::KeyboardModifiers qt;
        // Combined modifiers are the bits joined by OR: 0x01, 0x04, 0x08 and 0x40 together make
        // 0x4d.
        std::uint32_t mask;
    } cases[] = {
        {Qt::ShiftModifier, 0x01},
        {Qt::ControlModifier, 0x04},
        {Qt::AltModifier, 0x08},
        {Qt::MetaModifier, 0x40},
        {Qt::ShiftModifier | Qt::MetaModifier, 0x41},
        {Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier, 0x4d},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(X11KeyCodes::modifierMask(c.qt), c.mask) << c.mask;
    }
    // Neither modifier has a bit here, so the mask stays 0.
    EXPECT_EQ(X11KeyCodes::modifierMask(Qt::KeypadModifier | Qt::GroupSwitchModifier), 0u);
}

} // namespace
} // namespace quillora
