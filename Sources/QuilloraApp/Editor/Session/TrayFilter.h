#pragma once

#include "Localization/L10nKey.h"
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
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace TrayFilters

// The case name: also the stored form and the id.
QString rawValue(TrayFilter filter);
std::optional<TrayFilter> trayFilterFromRawValue(const QString& text);
L10nKey l10nKey(TrayFilter filter);
// The filter's chip label in the active language (main thread).
QString displayName(TrayFilter filter);

} // namespace quillora
