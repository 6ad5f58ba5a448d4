#pragma once

#include <QKeyEvent>
#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>
#include <span>

namespace quillora {

// The fixed table between the stored key codes of global shortcuts (key positions, 0 being the
// key that types A on a US layout) and the Linux keyboard: the evdev code of the same physical
// key (X keycode = evdev + 8) and the Qt::Key it reports on a US layout. Labels do not follow
// the user's layout.
namespace KeyCodeTable {

struct Entry {
    std::uint32_t keyCode;
    std::uint32_t evdev;
    Qt::Key qtKey;
    // UTF-8 label shown in shortcuts; nullptr where the key shows as "#" and its code.
    const char* label;
};

inline constexpr std::uint32_t escapeKeyCode = 53;
inline constexpr std::uint32_t printKeyCode = 105;
// X keycodes are evdev codes shifted by this much.
inline constexpr std::uint32_t xKeycodeOffset = 8;

// Every key the program knows: the labelled keys, Print, Escape and the modifier keys.
std::span<const Entry> entries();

std::optional<std::uint32_t> evdevCode(std::uint32_t keyCode);
// The X keycode (evdev + 8) of the key, as xcb reports and grabs it.
std::optional<std::uint32_t> xKeycode(std::uint32_t keyCode);
std::optional<std::uint32_t> keyCodeFromEvdev(std::uint32_t evdev);
std::optional<std::uint32_t> keyCodeFromXKeycode(std::uint32_t xKeycode);
std::optional<std::uint32_t> keyCodeFromQtKey(int qtKey);
// The key's position: from the X keycode when the event carries one (so a non-Latin layout
// still names the key by where it sits), else from the Qt key (synthetic events in tests).
std::optional<std::uint32_t> keyCodeFromEvent(const QKeyEvent& event);
std::optional<Qt::Key> qtKey(std::uint32_t keyCode);
// The Qt::Key the pressed key reports on a US layout, found by its position as above.
std::optional<Qt::Key> qtKeyFromEvent(const QKeyEvent& event);

// The label of the key, or none for keys without one.
std::optional<QString> label(std::uint32_t keyCode);

} // namespace KeyCodeTable
} // namespace quillora
