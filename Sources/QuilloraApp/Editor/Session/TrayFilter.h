/*
 * Defines the tray's filters and the one table that ties each to its raw name and label key.
 */
#pragma once

#include "Localization/L10n.h"
#include "Support/EnumNameTable.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// Which captures the capture tray lists.
enum class TrayFilter { all, pinned, withPins };

namespace TrayFilters {
inline constexpr EnumNameTable::Row<TrayFilter, L10nKey> table[] = {
    {TrayFilter::all, "all", L10nKey::trayFilterAll},
    {TrayFilter::pinned, "pinned", L10nKey::trayFilterPinned},
    {TrayFilter::withPins, "withPins", L10nKey::trayFilterWithPins},
};
// A table whose rows are not distinct stops the build.
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace TrayFilters

// Lets generic code find the table from the enum type alone.
template <>
struct NameTableOf<TrayFilter> {
    static constexpr const auto& rows = TrayFilters::table;
};

} // namespace quillora
