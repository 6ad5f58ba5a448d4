#pragma once

#include <cstdint>
#include <optional>

namespace quillora {

// What a stored shortcut says that a QKeyCombination cannot: its stored position code where no key
// of the table, or a second key (right Shift, right Control), answers to the combination's
// Qt::Key; and stored modifier bits without a Qt modifier. Kept so the shortcut is written back as
// it was read.
struct HotKeyRemainder {
    std::optional<std::uint32_t> keyCode;
    std::uint32_t otherModifiers = 0;

    friend bool operator==(const HotKeyRemainder&, const HotKeyRemainder&) = default;
};

} // namespace quillora
