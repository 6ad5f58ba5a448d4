#pragma once

#include <QKeyEvent>
#include <Qt>

#include <cstdint>
#include <optional>
#include <span>

// Where the keys the program knows sit on a Linux keyboard: the evdev code of each physical key
// and the Qt::Key it reports on a US layout, so a shortcut names the same key under any layout.
namespace quillora::KeyPositions {

struct Entry {
    std::uint32_t evdev;
    Qt::Key key;
};

// The labelled keys, Print, Escape and the modifier keys, each evdev code once.
std::span<const Entry> entries();

// Where two keys report the same Qt::Key (left and right Shift or Control) the left one's code.
std::optional<std::uint32_t> evdevCode(Qt::Key key);
std::optional<Qt::Key> key(std::uint32_t evdev);
// The same by XKB keycode, which X servers and the native scan codes of Qt's key events (xcb and
// wayland alike) use: the evdev code shifted by 8.
std::optional<std::uint32_t> xkbKeycode(Qt::Key key);
std::optional<Qt::Key> keyOfXkbKeycode(std::uint32_t keycode);
// The Qt::Key the pressed key reports on a US layout: found by its scan code when the event
// carries one (so a non-Latin layout still names the key by where it sits), else by the event's
// own key (synthetic events in tests).
std::optional<Qt::Key> qtKeyFromEvent(const QKeyEvent& event);

} // namespace quillora::KeyPositions
