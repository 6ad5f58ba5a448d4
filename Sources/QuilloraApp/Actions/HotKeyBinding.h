#pragma once

#include "Support/Expected.h"

#include <QJsonValue>
#include <QKeyCombination>
#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace quillora {

// One global shortcut in its stored form: the key's position code (KeyCodeTable) and a modifier
// mask with command 0x100, shift 0x200, option 0x800 and control 0x1000. On Linux command is
// Super, option is Alt. Other mask bits read from storage are kept and ignored by the display.
struct HotKeyBinding {
    static constexpr std::uint32_t commandMask = 0x100;
    static constexpr std::uint32_t shiftMask = 0x200;
    static constexpr std::uint32_t optionMask = 0x800;
    static constexpr std::uint32_t controlMask = 0x1000;

    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;

    friend bool operator==(const HotKeyBinding&, const HotKeyBinding&) = default;

    // The shortcut in the active language's key names (KeyNames): "Strg+Umschalt+4" in German,
    // "Ctrl+Maj+Entrée" in French; a key the table does not know as "#" and its code ("Super+#10").
    QString localizedDisplayString() const;

    // The mask of Qt's modifier flags: Meta (Super on X11), Shift, Alt, Control. Keypad and
    // group-switch flags are dropped.
    static std::uint32_t modifierMask(Qt::KeyboardModifiers flags);
    // Qt's flags of a stored mask: command Meta, option Alt, control, shift. Other bits have no
    // Qt counterpart and are left out.
    static Qt::KeyboardModifiers qtModifiers(std::uint32_t mask);
    // The combination a grab holds (GlobalKeyGrabber: its key named by position); none for a key
    // the table does not know.
    std::optional<QKeyCombination> keys() const;
    // The shortcut a key press would record, or none: modifier keys and keys outside the table
    // give none, and so does a key without Ctrl, Alt or Super unless it is F1 to F12 or Print.
    // The key is found by the event's native scan code (X keycode) when it has one, else by
    // its Qt::Key.
    static std::optional<HotKeyBinding> from(const QKeyEvent& event);
    // Whether the shortcut may be grabbed from the whole desktop: it holds Ctrl, Alt or Super,
    // or its key is F1 to F12 or Print. A bare letter would take that letter from every program.
    bool mayBeGlobal() const;

    // {"keyCode": n, "modifiers": n}: both members required, unsigned 32-bit integers.
    QJsonValue toJson() const;
    static Expected<HotKeyBinding> fromJson(const QJsonValue& json);
};

std::size_t qHash(const HotKeyBinding& binding, std::size_t seed = 0);

} // namespace quillora
