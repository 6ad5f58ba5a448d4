#pragma once

#include "Localization/L10nKey.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// Which captures the capture tray lists.
enum class TrayFilter { all, pinned, withPins };

namespace TrayFilters {
inline constexpr std::array<TrayFilter, 3> allCases = {TrayFilter::all, TrayFilter::pinned, TrayFilter::withPins};
} // namespace TrayFilters

// The case name: also the stored form and the id.
QString rawValue(TrayFilter filter);
std::optional<TrayFilter> trayFilterFromRawValue(const QString& text);
L10nKey l10nKey(TrayFilter filter);
// The filter's chip label in the active language (main thread).
QString displayName(TrayFilter filter);

} // namespace quillora
