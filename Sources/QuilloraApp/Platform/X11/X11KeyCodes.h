#pragma once

#include <QKeyCombination>

#include <cstdint>
#include <optional>

namespace quillora::X11KeyCodes {

// X modifier bits as core key events and grabs use them.
inline constexpr std::uint32_t shiftMask = 0x01;
inline constexpr std::uint32_t lockMask = 0x02;
inline constexpr std::uint32_t controlMask = 0x04;
inline constexpr std::uint32_t mod1Mask = 0x08;
inline constexpr std::uint32_t mod4Mask = 0x40;

// The X keycode of the key a combination names by its position (GlobalKeyGrabber); none for a
// key the program does not know.
std::optional<std::uint32_t> keycode(Qt::Key key);
// The key at an X keycode, named as GlobalKeyGrabber names keys; none for a key the program
// does not know.
std::optional<Qt::Key> key(std::uint32_t keycode);

// Alt is Mod1 and Super (Qt's Meta) Mod4, as every X keymap of a Linux desktop has them.
std::uint32_t modifierMask(Qt::KeyboardModifiers modifiers);

} // namespace quillora::X11KeyCodes
