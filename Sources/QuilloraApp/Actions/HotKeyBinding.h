#pragma once

#include "Actions/HotKeyRemainder.h"

#include <QKeyCombination>
#include <QString>
#include <Qt>

#include <cstddef>
#include <optional>

class QKeyEvent;

namespace quillora {

// One global shortcut: its keys as Qt names them (Meta is Super on X11; the key as a US layout
// names the key at its position), and what its stored form says beyond them (HotKeyCodec reads
// and writes that form).
struct HotKeyBinding {
    // The modifiers a shortcut can hold; keypad and group-switch flags say where a key sits, not
    // which shortcut it is.
    static constexpr Qt::KeyboardModifiers shortcutModifiers =
        Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;

    QKeyCombination keys;
    HotKeyRemainder remainder;

    friend bool operator==(const HotKeyBinding&, const HotKeyBinding&) = default;

    // The shortcut in the active language's key names (KeyNames): "Strg+Umschalt+4" in German,
    // "Ctrl+Maj+Entrée" in French; a stored key the program does not know as "#" and its code
    // ("Super+#10").
    QString localizedDisplayString() const;

    // The combination a grab holds; none for a key the program does not know.
    std::optional<QKeyCombination> grabbedKeys() const;
    // The shortcut a key press would record, or none: modifier keys and unknown keys give none,
    // and so does a key without Ctrl, Alt or Super unless it is F1 to F12 or Print. The key is
    // named by where it sits on the keyboard (KeyPositions), whatever the layout.
    static std::optional<HotKeyBinding> from(const QKeyEvent& event);
    // Whether the shortcut may be grabbed from the whole desktop: it holds Ctrl, Alt or Super,
    // or its key is F1 to F12 or Print. A bare letter would take that letter from every program.
    bool mayBeGlobal() const;
};

std::size_t qHash(const HotKeyBinding& binding, std::size_t seed = 0);

} // namespace quillora
