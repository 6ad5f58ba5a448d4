/*
 * Defines the redaction modes and a compile-time table giving each its raw name and localisation
 * key. The list of cases is derived from the same table, so a new mode needs a row there to be
 * included.
 */
#pragma once

#include "Localization/L10n.h"
#include "Support/EnumNameTable.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// How a redaction hides its area.
enum class RedactMode { pixelate, blur, solid };

namespace RedactModes {
inline constexpr EnumNameTable::Row<RedactMode, L10nKey> table[] = {
    {RedactMode::pixelate, "pixelate", L10nKey::redactModePixelate},
    {RedactMode::blur, "blur", L10nKey::redactModeBlur},
    {RedactMode::solid, "solid", L10nKey::redactModeSolid},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace RedactModes

// Lets generic code find the table from the enum type alone.
template <>
struct NameTableOf<RedactMode> {
    static constexpr const auto& rows = RedactModes::table;
};

} // namespace quillora
