#pragma once

#include "Actions/HotKeyBinding.h"
#include "Support/Expected.h"

#include <QJsonValue>
#include <QKeyCombination>

#include <cstdint>
#include <optional>

namespace quillora {

// The stored form of a global shortcut, {"keyCode": n, "modifiers": n} as the settings file
// keeps it, read into Qt's key vocabulary. What a QKeyCombination cannot hold rides beside it
// untouched, so a shortcut read and written again gives back the text it was read from.
struct HotKeyCodec {
    // What the combination cannot say: the stored position code where no key of the table, or a
    // second key (right Shift, right Control), answers to the combination's Qt::Key; and mask bits
    // without a Qt modifier.
    struct Remainder {
        std::optional<std::uint32_t> keyCode;
        std::uint32_t otherModifiers = 0;

        friend bool operator==(const Remainder&, const Remainder&) = default;
    };

    QKeyCombination keys;
    Remainder remainder;

    friend bool operator==(const HotKeyCodec&, const HotKeyCodec&) = default;

    // Both members required, unsigned 32-bit integers; other members are dropped.
    static Expected<HotKeyCodec> read(const QJsonValue& json);
    // Fails for a combination whose key has no stored code and no remainder to name it.
    Expected<QJsonValue> write() const;

    static HotKeyCodec from(const HotKeyBinding& binding);
    Expected<HotKeyBinding> binding() const;
};

} // namespace quillora
